#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_window.h"
#include "home_page_file.h"
#include "support/fake_engine.h"
#include "support/main_loop.h"
#include "windows.h"

namespace brivane {
namespace {

using core::WindowKind;
using testing::FakeEngine;
using Calls = std::vector<std::string>;

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove(core::home_page_path()); }
  void TearDown() override {
    windows.reset();
    testing::drain_main_loop();
  }

  void set_home_page(const std::string& address) {
    ASSERT_EQ(core::SaveHomePage(address), core::SaveOutcome::Saved);
  }
  ui::BrowserWindow& window(WindowKind kind) { return windows->browser(kind); }
  FakeEngine& engine(WindowKind kind) { return dynamic_cast<FakeEngine&>(window(kind).engine()); }
  Gtk::Entry& entry(WindowKind kind, const char* name) {
    return window(kind).controls().entry(name);
  }
  void click(WindowKind kind, const char* button) {
    testing::click(window(kind).controls().button(button));
  }
  void press_enter(WindowKind kind, const char* box) { testing::press_enter(entry(kind, box)); }
  // Everything each window's engine was asked, with the load steps' navigations forgotten.
  void forget_calls() {
    for (WindowKind kind : {WindowKind::Form1, WindowKind::Form2, WindowKind::Form4}) {
      if (windows->find(kind)) {
        engine(kind).calls.clear();
      }
    }
  }

  int program_ends = 0;
  std::unique_ptr<app::Windows> windows =
      std::make_unique<app::Windows>(testing::fake_engines(), [this] { ++program_ends; });
};

struct ToolbarCase {
  const char* button;
  const char* call;
};

TEST_F(NavigationTest, ToolbarButtonsActOnTheirOwnWindowsBrowser) {
  const ToolbarCase cases[] = {
      {"Command1", "back"}, {"Command2", "forward"}, {"Command4", "stop"}, {"Command5", "refresh"}};
  for (WindowKind kind : {WindowKind::Form1, WindowKind::Form2, WindowKind::Form4}) {
    windows->show(WindowKind::Form1);
    windows->show(WindowKind::Form2);
    windows->show(WindowKind::Form4);
    for (const auto& [button, call] : cases) {
      forget_calls();
      click(kind, button);
      EXPECT_EQ(engine(kind).calls, Calls{call}) << core::window_kind_name(kind) << " " << button;
      for (WindowKind other : {WindowKind::Form1, WindowKind::Form2, WindowKind::Form4}) {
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
      {WindowKind::Form1, "example.test/page", {"navigate example.test/page"}},
      {WindowKind::Form1, "http://example.test/", {"navigate http://example.test/"}},
      {WindowKind::Form1, "", {"navigate "}},
      {WindowKind::Form1, " spaced ", {"navigate  spaced "}},
      {WindowKind::Form2, "example.test/page", {"navigate http://example.test/page"}},
      {WindowKind::Form2, "http://example.test/", {"navigate http://example.test/"}},
      {WindowKind::Form2, "https://example.test/", {"navigate https://example.test/"}},
      {WindowKind::Form2, "localhost:8080/x", {"navigate http://localhost:8080/x"}},
      {WindowKind::Form2, "", {"navigate http://"}},
  };
  for (const auto& [kind, typed, expected] : cases) {
    auto& address_box = entry(kind, "Text1");
    address_box.set_text(typed);
    forget_calls();
    click(kind, "Command3");
    EXPECT_EQ(engine(kind).calls, expected)
        << "Go on " << core::window_kind_name(kind) << " with '" << typed << "'";
    forget_calls();
    press_enter(kind, "Text1");
    EXPECT_EQ(engine(kind).calls, expected)
        << "Enter on " << core::window_kind_name(kind) << " with '" << typed << "'";
    EXPECT_EQ(address_box.get_text(), typed) << "the key leaves the box as it was";
  }
}

TEST_F(NavigationTest, TranslationWindowHasNoGoAndItsAddressBoxIgnoresEnter) {
  EXPECT_FALSE(window(WindowKind::Form4).controls().has("Command3"));
  entry(WindowKind::Form4, "Text1").set_text("example.test");
  forget_calls();
  press_enter(WindowKind::Form4, "Text1");
  EXPECT_TRUE(engine(WindowKind::Form4).calls.empty());
}

TEST_F(NavigationTest, LoadStepsOpenTheHomePageInTheMainAndTranslationWindowsOnly) {
  set_home_page("home.example.test/start");
  for (WindowKind kind : {WindowKind::Form1, WindowKind::Form4}) {
    EXPECT_EQ(entry(kind, "Text1").get_text(), "home.example.test/start");
    EXPECT_EQ(engine(kind).calls, Calls{"navigate home.example.test/start"});
  }
  EXPECT_EQ(entry(WindowKind::Form2, "Text1").get_text(), "");
  EXPECT_TRUE(engine(WindowKind::Form2).calls.empty()) << "the results window starts blank";
}

TEST_F(NavigationTest, WithoutAHomePageFileTheMainWindowOpensEmpty) {
  windows->show(WindowKind::Form1);
  EXPECT_EQ(entry(WindowKind::Form1, "Text1").get_text(), "");
  EXPECT_EQ(engine(WindowKind::Form1).calls, Calls{"navigate "});
  EXPECT_TRUE(window(WindowKind::Form1).get_visible());
}

TEST_F(NavigationTest, ANewHomePageIsReadAtTheNextHomeClickNotBefore) {
  set_home_page("first.example.test");
  windows->show(WindowKind::Form1);
  set_home_page("second.example.test");
  EXPECT_EQ(engine(WindowKind::Form1).calls, Calls{"navigate first.example.test"});
  forget_calls();
  click(WindowKind::Form1, "Command6");
  EXPECT_EQ(engine(WindowKind::Form1).calls, Calls{"navigate second.example.test"});
  EXPECT_EQ(entry(WindowKind::Form1, "Text6").get_text(), "second.example.test");
}

TEST_F(NavigationTest, HomeInAnyWindowSendsTheMainWindowHomeAndLeavesTheClickedOneAlone) {
  set_home_page("home.example.test");
  for (WindowKind kind : {WindowKind::Form1, WindowKind::Form2, WindowKind::Form4}) {
    windows->show(WindowKind::Form1);
    windows->show(kind);
    entry(WindowKind::Form1, "Text6").set_text("Text6");
    forget_calls();
    click(kind, "Command6");
    EXPECT_EQ(engine(WindowKind::Form1).calls, Calls{"navigate home.example.test"})
        << core::window_kind_name(kind);
    EXPECT_EQ(entry(WindowKind::Form1, "Text6").get_text(), "home.example.test");
    if (kind != WindowKind::Form1) {
      EXPECT_TRUE(engine(kind).calls.empty()) << core::window_kind_name(kind);
    }
  }
}

TEST_F(NavigationTest, HomeAfterTheMainWindowWasClosedRecreatesItHidden) {
  set_home_page("home.example.test");
  windows->show(WindowKind::Form1);
  windows->show(WindowKind::Form2);
  window(WindowKind::Form1).close();
  testing::drain_main_loop();
  ASSERT_EQ(windows->find(WindowKind::Form1), nullptr);
  EXPECT_EQ(program_ends, 0);

  click(WindowKind::Form2, "Command6");
  auto* main_window = windows->find(WindowKind::Form1);
  ASSERT_NE(main_window, nullptr);
  EXPECT_FALSE(window(WindowKind::Form1).get_visible()) << "the Home button never shows it";
  EXPECT_EQ(engine(WindowKind::Form1).calls,
            (Calls{"navigate home.example.test", "navigate home.example.test"}))
      << "its load step runs first, then the Home navigation";
  EXPECT_EQ(entry(WindowKind::Form1, "Text6").get_text(), "home.example.test");
}

TEST_F(NavigationTest, TheAddressBoxFollowsEveryNotificationReplacingTypedText) {
  for (WindowKind kind : {WindowKind::Form1, WindowKind::Form2, WindowKind::Form4}) {
    auto& address_box = entry(kind, "Text1");
    address_box.set_text("half-typed addr");
    engine(kind).report("http://one.example.test/");
    EXPECT_EQ(address_box.get_text(), "http://one.example.test/") << core::window_kind_name(kind);
    address_box.set_text("typing again");
    engine(kind).report("http://two.example.test/b");
    EXPECT_EQ(address_box.get_text(), "http://two.example.test/b");
    engine(kind).report("");
    EXPECT_EQ(address_box.get_text(), "") << "a blank page empties the box";
  }
}

TEST_F(NavigationTest, ClosingTheMainWindowWhileAnotherIsOpenKeepsTheProgramRunning) {
  windows->show(WindowKind::Form1);
  windows->show(WindowKind::Form2);
  window(WindowKind::Form1).close();
  testing::drain_main_loop();
  EXPECT_EQ(program_ends, 0);
  EXPECT_EQ(windows->find(WindowKind::Form1), nullptr);

  click(WindowKind::Form2, "Command4");
  EXPECT_EQ(engine(WindowKind::Form2).calls, Calls{"stop"}) << "the results window still works";

  window(WindowKind::Form2).close();
  testing::drain_main_loop();
  EXPECT_EQ(program_ends, 1);
}

TEST_F(NavigationTest, AClosedWindowComesBackWithItsInitialState) {
  windows->show(WindowKind::Form1);
  windows->show(WindowKind::Form2);
  entry(WindowKind::Form2, "Text2").set_text("typed words");
  engine(WindowKind::Form2).report("http://shown.example.test/");
  window(WindowKind::Form2).close();
  testing::drain_main_loop();

  windows->show(WindowKind::Form2);
  EXPECT_EQ(entry(WindowKind::Form2, "Text2").get_text(), "Yahoo!Japan");
  EXPECT_EQ(entry(WindowKind::Form2, "Text1").get_text(), "");
  EXPECT_EQ(window(WindowKind::Form2).controls().label("Label5").get_text(), "KO");
  EXPECT_TRUE(engine(WindowKind::Form2).calls.empty());
}

}  // namespace
}  // namespace brivane
