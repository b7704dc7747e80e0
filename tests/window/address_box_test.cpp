// The address box follows the page without taking what the user types: real keys and real focus
// on the test's own X display (xdotool), updates counted against the window's frames.
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "support/main_loop.h"
#include "support/window_test.h"
#include "support/xdotool.h"

namespace brivane {
namespace {

using core::WindowKind;
using testing::xdotool;

constexpr WindowKind kBrowserKinds[] = {WindowKind::Main, WindowKind::Results,
                                        WindowKind::Translation};
constexpr char kPage[] = "http://page.example.test/";
constexpr char kMovedPage[] = "http://page.example.test/#moved";

class AddressBoxTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    shown(WindowKind::Main);
    page_moves_to(kPage);
    ASSERT_EQ(text(), kPage);
    // Writing a text deletes the old one and inserts the new one: one insertion per write.
    box().signal_insert_text().connect([this](const Glib::ustring&, int*) { ++box_writes; });
  }

  Gtk::Entry& box(WindowKind kind = WindowKind::Main) { return controls(kind).entry("Text1"); }
  std::string text(WindowKind kind = WindowKind::Main) { return box(kind).get_text().raw(); }

  // The page reports a new address; the window then draws two frames, time enough for any
  // update of the box.
  void page_moves_to(const std::string& address, WindowKind kind = WindowKind::Main) {
    engine(kind).report(address);
    ASSERT_TRUE(testing::run_frames(window(kind), 2));
  }

  // The main window's address box takes the keyboard focus, its cursor at the end.
  void click_into_box() {
    ASSERT_TRUE(focus_window(window(WindowKind::Main)));
    ASSERT_TRUE(box().grab_focus());
    box().set_position(-1);
    testing::drain_main_loop();
  }

  // Presses `keys` and returns once the main window has handled them.
  void press(const std::string& keys) { ASSERT_TRUE(press_keys(WindowKind::Main, keys)); }

  void type(const std::string& text) {
    ASSERT_TRUE(xdotool("type --delay 20 '" + text + "'"));
    press("");
  }

  bool box_focused() {
    auto* focus = window().get_focus();
    return focus != nullptr && (focus == &box() || focus->is_ancestor(box()));
  }

  int box_writes = 0;
};

TEST_F(AddressBoxTest, FollowsThePageInEveryWindowWhileTheUserIsNotInIt) {
  for (WindowKind kind : kBrowserKinds) {
    shown(kind);
    box(kind).set_text("left over");
    page_moves_to("http://one.example.test/", kind);
    EXPECT_EQ(text(kind), "http://one.example.test/") << core::window_kind_name(kind);
    page_moves_to("", kind);
    EXPECT_EQ(text(kind), "") << "a blank page empties the box";
  }
}

TEST_F(AddressBoxTest, AnUnchangedAddressIsNotWrittenAgain) {
  click_into_box();
  box().set_position(3);
  page_moves_to(kPage);
  EXPECT_EQ(box_writes, 0);
  EXPECT_EQ(box().get_position(), 3) << "the cursor stays where the user put it";
}

TEST_F(AddressBoxTest, AFloodOfStatusChangesInOneTurnOfTheMainLoopMakesOneUpdate) {
  constexpr int kChanges = 10'000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= kChanges; ++i) {
    engine().report("http://page.example.test/#" + std::to_string(i));
  }
  const auto reported = std::chrono::steady_clock::now();
  ASSERT_TRUE(testing::run_frames(window(), 2));
  EXPECT_EQ(text(), "http://page.example.test/#10000");
  EXPECT_EQ(box_writes, 1);
  std::cout << kChanges << " status changes in one turn took "
            << std::chrono::duration<double, std::milli>(reported - start).count()
            << " ms and made " << box_writes << " update(s) of the address box\n";
}

TEST_F(AddressBoxTest, StatusChangesSpreadOverManyTurnsUpdateAtMostOncePerFrame) {
  int frames = 0;
  const guint counter = window().add_tick_callback([&frames](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++frames;
    return true;
  });
  int reports = 0;
  auto flood = Glib::signal_timeout().connect(
      [&] {
        for (int i = 0; i < 10; ++i) {
          engine().report("http://page.example.test/#" + std::to_string(++reports));
        }
        return true;
      },
      1);
  // The flood goes on while the window draws twenty frames.
  EXPECT_TRUE(testing::run_until([&] { return frames >= 20; })) << frames << " frames drawn";
  flood.disconnect();
  ASSERT_TRUE(testing::run_frames(window(), 2));
  window().remove_tick_callback(counter);

  EXPECT_EQ(text(), "http://page.example.test/#" + std::to_string(reports));
  EXPECT_GT(reports, 2 * frames) << "the flood was not dense enough to show anything";
  EXPECT_GE(box_writes, 2) << "the box followed during the flood too";
  EXPECT_LE(box_writes, frames);
  std::cout << reports << " status changes over " << frames << " frames, " << box_writes
            << " updates of the address box\n";
}

TEST_F(AddressBoxTest, TypingWhileThePageChangesItsAddressKeepsTheTextAndTheCursor) {
  click_into_box();
  press("ctrl+a");
  type("news.example.test");
  press("Left Left Left");
  for (const char* address : {kMovedPage, "http://other.example.test/", ""}) {
    page_moves_to(address);
    EXPECT_EQ(text(), "news.example.test") << "after the page moved to " << address;
  }
  EXPECT_EQ(box().get_position(), 14);
  type("X");
  EXPECT_EQ(text(), "news.example.tXest");
  EXPECT_TRUE(engine().calls.empty()) << "typing loads nothing";
}

// Keys that select or move the cursor make the selection the user's: the page moving does not
// take it, so the next typed keys replace what the user selected and nothing of the page's
// address is glued to them.
TEST_F(AddressBoxTest, WhatTheUserSelectsStaysTheirsWhileThePageMoves) {
  const std::string page = kPage;
  const struct {
    const char* keys;
    std::string typed_into;  // the text after typing "typed"
  } cases[] = {
      {"ctrl+a", "typed"},
      {"shift+Home", "typed"},
      {"shift+Left shift+Left", page.substr(0, page.size() - 2) + "typed"},
      {"Home", "typed" + page},
  };
  for (const auto& [keys, typed_into] : cases) {
    page_moves_to(kPage);
    click_into_box();
    press(keys);
    page_moves_to(kMovedPage);
    EXPECT_EQ(text(), kPage) << keys;
    type("typed");
    EXPECT_EQ(text(), typed_into) << keys;
    press("Escape");
  }
}

// Tab into the box selects all of it; a box the user has not worked in yet follows the page and
// keeps all of the new address selected, so typing replaces it.
TEST_F(AddressBoxTest, ComingInByTabTheNewAddressIsSelectedAsTheOldOneWas) {
  click_into_box();
  press("Tab shift+Tab");
  ASSERT_TRUE(box_focused());
  for (const char* address : {kMovedPage, "http://other.example.test/", kPage}) {
    page_moves_to(address);
    EXPECT_EQ(text(), address);
  }
  type("typed");
  EXPECT_EQ(text(), "typed");
}

TEST_F(AddressBoxTest, TheFocusAloneDoesNotStopTheBoxFollowing) {
  click_into_box();
  page_moves_to(kMovedPage);
  EXPECT_EQ(text(), kMovedPage);
  EXPECT_TRUE(box_focused());
}

// An input method's composition changes no text until it is committed; the box must not be
// rewritten under it either. GTK's own input method composes Ctrl+Shift+U and a code point.
TEST_F(AddressBoxTest, ComposingWithAnInputMethodCountsAsEditing) {
  click_into_box();
  press("ctrl+shift+u 3 0 4 2");
  ASSERT_EQ(text(), kPage) << "the composition is not in the text yet";
  page_moves_to(kMovedPage);
  EXPECT_EQ(text(), kPage);
  press("space");
  EXPECT_EQ(text(), std::string(kPage) + "あ") << "the composition was committed";
}

TEST_F(AddressBoxTest, SwitchingToAnotherWindowKeepsWhatWasTyped) {
  shown(WindowKind::Results);
  click_into_box();
  type("half typed");
  ASSERT_TRUE(focus_window(window(WindowKind::Results)));
  page_moves_to(kMovedPage);
  EXPECT_EQ(text(), std::string(kPage) + "half typed");
  ASSERT_TRUE(focus_window(window(WindowKind::Main)));
  page_moves_to("http://third.example.test/");
  EXPECT_EQ(text(), std::string(kPage) + "half typed");
}

// While the page the user asked for is on its way, the box shows its address, so a second
// Enter on a slow line asks for it again rather than for the page still on screen.
TEST_F(AddressBoxTest, WhileTheAskedForPageIsOnItsWayTheBoxShowsItsAddress) {
  click_into_box();
  press("ctrl+a");
  type("slow.example.test");
  press("Return");
  ASSERT_EQ(engine().calls, std::vector<std::string>{"navigate http://slow.example.test"});
  engine().requested = "http://slow.example.test";
  page_moves_to(kPage);
  EXPECT_EQ(text(), "http://slow.example.test");
  press("Return");
  EXPECT_EQ(engine().calls, std::vector<std::string>{"navigate http://slow.example.test"})
      << "the second Enter asks for the same page";
  // The load ended without a page: the box shows the page still on screen.
  engine().requested.clear();
  page_moves_to(kPage);
  EXPECT_EQ(text(), kPage);
}

// The box shows an address as people write it; Enter sends the same address as the engine
// gave it. A lookalike host stays as the engine gave it.
TEST_F(AddressBoxTest, ShowsAddressesAsPeopleWriteThemAndSendsThemUnchanged) {
  const struct {
    const char* page;
    const char* shown;
  } cases[] = {
      {"http://xn--zck9awe6d.jp/%E3%83%88%E3%83%83%E3%83%97/?q=%E6%9D%B1%E4%BA%AC",
       "http://ニュース.jp/トップ/?q=東京"},
      {"http://xn--pple-43d.com/%2F%20", "http://xn--pple-43d.com/%2F%20"},
  };
  for (const auto& [page, shown] : cases) {
    page_moves_to(page);
    EXPECT_EQ(text(), shown);
    click_into_box();
    press("Return");
    EXPECT_EQ(engine().calls, std::vector<std::string>{std::string("navigate ") + page});
  }
}

// How the user ends the editing, and the page address the box holds right after.
struct ResumeCase {
  const char* how;
  const char* keys;  // pressed after typing; none: Go is clicked
  bool address_back_at_once;
};

TEST_F(AddressBoxTest, LeavingTheBoxEnterGoAndEscapeMakeItFollowThePageAgain) {
  const ResumeCase cases[] = {
      {"Tab to the next control and back", "Tab shift+Tab", false},
      {"Enter", "Return", false},
      {"Go", nullptr, false},
      {"Escape", "Escape", true},
  };
  for (const auto& [how, keys, address_back_at_once] : cases) {
    page_moves_to(kPage);
    click_into_box();
    press("ctrl+a");
    type("next.example.test");
    page_moves_to(kMovedPage);
    ASSERT_EQ(text(), "next.example.test") << how << ": the user is still typing";

    if (keys != nullptr) {
      press(keys);
    } else {
      testing::click(window().controls().button("Command3"));
    }
    EXPECT_EQ(text(), address_back_at_once ? kMovedPage : "next.example.test") << how;
    page_moves_to("http://followed.example.test/");
    EXPECT_EQ(text(), "http://followed.example.test/") << how;
  }
}

}  // namespace
}  // namespace brivane
