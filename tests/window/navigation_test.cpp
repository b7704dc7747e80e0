/*
 * Drives the browser windows through their toolbar buttons and address boxes, and checks the calls
 * each window's engine records. It also checks how windows are shown, closed and built again. The
 * setup removes any saved home page before each test, so a test that wants one saves it with
 * set_home_page before it touches the windows. forget_calls is called right before each action, so
 * each check sees only the calls that action caused. Engines are looked up by window kind, which
 * lets a test show that an action on one window reached no other. Each close is followed by
 * draining the main loop before the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home_page_file.h"
#include "support/files.h"
#include "support/main_loop.h"
#include "support/window_test.h"

namespace brivane {
namespace {

using core::WindowKind;
using Calls = std::vector<std::string>;

class NavigationTest : public testing::WindowTest {
 protected:
  // Removing the home page file from the scratch area means tests that never call set_home_page
  // see the no-file case.
  void SetUp() override { testing::remove_in_scratch(core::home_page_path()); }

  void set_home_page(const std::string& address) {
    // A save must report Saved. Otherwise a fatal failure is recorded inside this helper.
    ASSERT_EQ(core::save_home_page(address), core::SaveOutcome::Saved);
  }
  Gtk::Entry& entry(WindowKind kind, const char* name) { return controls(kind).entry(name); }
  // Clicks a button looked up by name in the given window's controls.
  void click(WindowKind kind, const char* button) { testing::click(controls(kind).button(button)); }
  void press_enter(WindowKind kind, const char* box) { testing::press_enter(entry(kind, box)); }
};

// One toolbar button and the single call it must record on its own window's engine.
struct ToolbarCase {
  const char* button;
  const char* call;
};

// In each of the three browser windows, each toolbar button must record exactly its own call on
// that window's engine and nothing on the other two.
TEST_F(NavigationTest, ToolbarButtonsActOnTheirOwnWindowsBrowser) {
  const ToolbarCase cases[] = {
      {"Command1", "back"}, {"Command2", "forward"}, {"Command4", "stop"}, {"Command5", "refresh"}};
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    // All three windows are shown, so the other engines exist and can be checked as empty.
    windows->show(WindowKind::Main);
    windows->show(WindowKind::Results);
    windows->show(WindowKind::Translation);
    for (const auto& [button, call] : cases) {
      forget_calls();
      click(kind, button);
      EXPECT_EQ(engine(kind).calls, Calls{call}) << core::window_kind_name(kind) << " " << button;
      for (WindowKind other : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
        if (other != kind) {
          EXPECT_TRUE(engine(other).calls.empty())
              << button << " on " << core::window_kind_name(kind) << " reached "
              << core::window_kind_name(other);
        }
      }
    }
  }
}

struct GoCase {
  WindowKind kind;
  const char* typed;
  Calls expected;
};

TEST_F(NavigationTest, GoButtonAndEnterInTheAddressBoxFollowEachWindowsRule) {
  const GoCase cases[] = {
      {WindowKind::Main, "example.test/page", {"navigate http://example.test/page"}},
      {WindowKind::Main, "http://example.test/", {"navigate http://example.test/"}},
      {WindowKind::Main, "", {"navigate about:blank"}},
      {WindowKind::Main, " example.test ", {"navigate http://example.test"}},
      {WindowKind::Main, "javascript:alert(1)", {}},
      {WindowKind::Results, "example.test/page", {"navigate http://example.test/page"}},
      {WindowKind::Results, "http://example.test/", {"navigate http://example.test/"}},
      {WindowKind::Results, "https://example.test/", {"navigate https://example.test/"}},
      {WindowKind::Results, "localhost:8080/x", {"navigate http://localhost:8080/x"}},
      {WindowKind::Results, "", {"navigate about:blank"}},
      {WindowKind::Results, " example.test ", {"navigate http://example.test"}},
      {WindowKind::Results, "javascript:alert(1)", {}},
  };
  for (const auto& [kind, typed, expected] : cases) {
    auto& address_box = entry(kind, "Text1");
    address_box.set_text(typed);
    forget_calls();
    click(kind, "Command3");
    EXPECT_EQ(engine(kind).calls, expected)
        << "Go on " << core::window_kind_name(kind) << " with '" << typed << "'";
    // The calls are cleared between Go and Enter, so each action is checked on its own.
    forget_calls();
    press_enter(kind, "Text1");
    EXPECT_EQ(engine(kind).calls, expected)
        << "Enter on " << core::window_kind_name(kind) << " with '" << typed << "'";
    // Neither action rewrites the text in the box.
    EXPECT_EQ(address_box.get_text(), typed) << "the key leaves the box as it was";
  }
}

// The translation window's table has no Command3, and Enter in its address box records nothing on
// its engine.
TEST_F(NavigationTest, TranslationWindowHasNoGoAndItsAddressBoxIgnoresEnter) {
  EXPECT_FALSE(window(WindowKind::Translation).controls().has("Command3"));
  entry(WindowKind::Translation, "Text1").set_text("example.test");
  forget_calls();
  press_enter(WindowKind::Translation, "Text1");
  EXPECT_TRUE(engine(WindowKind::Translation).calls.empty());
}

TEST_F(NavigationTest, LoadStepsOpenTheHomePageInTheMainAndTranslationWindowsOnly) {
  set_home_page("home.example.test/start");
  for (WindowKind kind : {WindowKind::Main, WindowKind::Translation}) {
    EXPECT_EQ(entry(kind, "Text1").get_text(), "home.example.test/start");
    EXPECT_EQ(engine(kind).calls, Calls{"navigate http://home.example.test/start"});
  }
  EXPECT_EQ(entry(WindowKind::Results, "Text1").get_text(), "");
  EXPECT_TRUE(engine(WindowKind::Results).calls.empty()) << "the results window starts blank";
  for (WindowKind kind : {WindowKind::Main, WindowKind::Translation}) {
    // Exactly one navigation must be recorded for the engine, with in_window_at_navigate holding
    // false for it.
    EXPECT_EQ(engine(kind).in_window_at_navigate, std::vector<bool>{false})
        << "the home page waited for the window to be built";
  }
}

// With no home page file, the main window's address box stays empty, its engine navigates to
// about:blank, and the window is visible.
TEST_F(NavigationTest, WithoutAHomePageFileTheMainWindowOpensEmpty) {
  windows->show(WindowKind::Main);
  EXPECT_EQ(entry(WindowKind::Main, "Text1").get_text(), "");
  EXPECT_EQ(engine(WindowKind::Main).calls, Calls{"navigate about:blank"});
  EXPECT_TRUE(window(WindowKind::Main).get_visible());
}

// Saving a second home page after the window is shown leaves the first navigation unchanged. The
// next Home click (Command6) then navigates to the second address and writes it into Text6.
TEST_F(NavigationTest, ANewHomePageIsReadAtTheNextHomeClickNotBefore) {
  set_home_page("first.example.test");
  windows->show(WindowKind::Main);
  set_home_page("second.example.test");
  EXPECT_EQ(engine(WindowKind::Main).calls, Calls{"navigate http://first.example.test"});
  forget_calls();
  click(WindowKind::Main, "Command6");
  EXPECT_EQ(engine(WindowKind::Main).calls, Calls{"navigate http://second.example.test"});
  EXPECT_EQ(entry(WindowKind::Main, "Text6").get_text(), "second.example.test");
}

// Home in any of the three windows navigates the main window and writes the address into the main
// window's Text6. Text6 is set to other text first, so the rewrite can be seen. Home records
// nothing on the clicked window's own engine when that window is not the main one.
TEST_F(NavigationTest, HomeInAnyWindowSendsTheMainWindowHomeAndLeavesTheClickedOneAlone) {
  set_home_page("home.example.test");
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    windows->show(WindowKind::Main);
    windows->show(kind);
    // Putting different text into the box first means the check below can only pass if Home
    // rewrote it.
    entry(WindowKind::Main, "Text6").set_text("Text6");
    forget_calls();
    click(kind, "Command6");
    EXPECT_EQ(engine(WindowKind::Main).calls, Calls{"navigate http://home.example.test"})
        << core::window_kind_name(kind);
    EXPECT_EQ(entry(WindowKind::Main, "Text6").get_text(), "home.example.test");
    if (kind != WindowKind::Main) {
      EXPECT_TRUE(engine(kind).calls.empty()) << core::window_kind_name(kind);
    }
  }
}

// After the main window is closed and the loop drained, it is gone but the program keeps running.
// Home in the results window builds the main window again, hidden. Its engine then records the
// load step's navigation followed by the Home navigation.
TEST_F(NavigationTest, HomeAfterTheMainWindowWasClosedRecreatesItHidden) {
  set_home_page("home.example.test");
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Results);
  window(WindowKind::Main).close();
  testing::drain_main_loop();
  ASSERT_EQ(windows->find(WindowKind::Main), nullptr);
  EXPECT_EQ(program_ends, 0);

  click(WindowKind::Results, "Command6");
  auto* main_window = windows->find(WindowKind::Main);
  ASSERT_NE(main_window, nullptr);
  EXPECT_FALSE(window(WindowKind::Main).get_visible()) << "the Home button never shows it";
  EXPECT_EQ(engine(WindowKind::Main).calls,
            (Calls{"navigate http://home.example.test", "navigate http://home.example.test"}))
      << "its load step runs first, then the Home navigation";
  EXPECT_EQ(entry(WindowKind::Main, "Text6").get_text(), "home.example.test");
}

// program_ends stays at 0 while the results window is still open after the main window closes, and
// reaches 1 once the results window, the last one, closes too.
TEST_F(NavigationTest, ClosingTheMainWindowWhileAnotherIsOpenKeepsTheProgramRunning) {
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Results);
  window(WindowKind::Main).close();
  testing::drain_main_loop();
  EXPECT_EQ(program_ends, 0);
  EXPECT_EQ(windows->find(WindowKind::Main), nullptr);

  click(WindowKind::Results, "Command4");
  EXPECT_EQ(engine(WindowKind::Results).calls, Calls{"stop"}) << "the results window still works";

  window(WindowKind::Results).close();
  testing::drain_main_loop();
  EXPECT_EQ(program_ends, 1);
}

// A dialog a page opened over its window (print, login) goes when that window closes, also
// when the program ends with it.
TEST_F(NavigationTest, ClosingAWindowClosesItsDialogs) {
  // Runs once with the main window still open, and once with it closed first, so that the results
  // window is the last window.
  for (const bool last : {false, true}) {
    windows->show(WindowKind::Main);
    windows->show(WindowKind::Results);
    GtkWidget* dialog = gtk_window_new();
    gtk_window_set_transient_for(GTK_WINDOW(dialog), window(WindowKind::Results).gobj());
    gtk_window_present(GTK_WINDOW(dialog));
    gpointer alive = dialog;
    // The weak pointer is set to null when the dialog is finalised, which is what run_until waits
    // for.
    g_object_add_weak_pointer(G_OBJECT(dialog), &alive);
    if (last) {
      window(WindowKind::Main).close();
    }
    window(WindowKind::Results).close();
    EXPECT_TRUE(testing::run_until([&] { return alive == nullptr; })) << "last window: " << last;
    // If the dialog outlived its window, it is destroyed here so the next round does not inherit
    // it.
    if (alive != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(dialog), &alive);
      gtk_window_destroy(GTK_WINDOW(dialog));
    }
  }
}

// Nothing the user did in a closed window outlives it: typed words, the shown page, a mode, the
// history. Shown again, or brought back by a search, it is a new window.
TEST_F(NavigationTest, AClosedWindowComesBackWithItsInitialState) {
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Results);
  // A closed results window comes back either by being shown again or by a search from the main
  // window's Command9.
  for (const bool by_search : {false, true}) {
    entry(WindowKind::Results, "Text2").set_text("typed words");
    entry(WindowKind::Results, "Text3").set_text("changed");
    window(WindowKind::Results).controls().option("Option3").activate();
    // Changes the typed boxes, an option and the reported page, so the checks below can tell a
    // rebuilt window from a kept one.
    engine(WindowKind::Results).report("http://shown.example.test/");
    window(WindowKind::Results).close();
    testing::drain_main_loop();

    if (by_search) {
      click(WindowKind::Main, "Command9");
    } else {
      windows->show(WindowKind::Results);
    }
    const auto how = by_search ? "brought back by a search" : "shown again";
    auto& controls = window(WindowKind::Results).controls();
    // The search-word boxes hold their initial words again, the address box is empty, and Label5
    // shows its initial text.
    EXPECT_EQ(entry(WindowKind::Results, "Text2").get_text(), "Yahoo!Japan") << how;
    EXPECT_EQ(entry(WindowKind::Results, "Text3").get_text(), "infoseek") << how;
    EXPECT_EQ(entry(WindowKind::Results, "Text1").get_text(), "") << how;
    EXPECT_EQ(controls.label("Label5").get_text(), "KO") << how;
    EXPECT_FALSE(controls.option("Option3").get_active()) << how;
    // A search records its one navigation on the new engine, while showing the window again
    // records none.
    EXPECT_EQ(engine(WindowKind::Results).calls.size(), by_search ? 1u : 0u)
        << how << ": a new, empty history";
  }
}

}  // namespace
}  // namespace brivane
