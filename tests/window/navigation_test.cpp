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
    ASSERT_EQ(core::save_home_page(address), core::SaveOutcome::Saved);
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
    for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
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
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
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
    forget_calls();
    press_enter(kind, "Text1");
    EXPECT_EQ(engine(kind).calls, expected)
        << "Enter on " << core::window_kind_name(kind) << " with '" << typed << "'";
    EXPECT_EQ(address_box.get_text(), typed) << "the key leaves the box as it was";
  }
}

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
}

TEST_F(NavigationTest, WithoutAHomePageFileTheMainWindowOpensEmpty) {
  windows->show(WindowKind::Main);
  EXPECT_EQ(entry(WindowKind::Main, "Text1").get_text(), "");
  EXPECT_EQ(engine(WindowKind::Main).calls, Calls{"navigate about:blank"});
  EXPECT_TRUE(window(WindowKind::Main).get_visible());
}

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

TEST_F(NavigationTest, HomeInAnyWindowSendsTheMainWindowHomeAndLeavesTheClickedOneAlone) {
  set_home_page("home.example.test");
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    windows->show(WindowKind::Main);
    windows->show(kind);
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

TEST_F(NavigationTest, AClosedWindowComesBackWithItsInitialState) {
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Results);
  entry(WindowKind::Results, "Text2").set_text("typed words");
  engine(WindowKind::Results).report("http://shown.example.test/");
  window(WindowKind::Results).close();
  testing::drain_main_loop();

  windows->show(WindowKind::Results);
  EXPECT_EQ(entry(WindowKind::Results, "Text2").get_text(), "Yahoo!Japan");
  EXPECT_EQ(entry(WindowKind::Results, "Text1").get_text(), "");
  EXPECT_EQ(window(WindowKind::Results).controls().label("Label5").get_text(), "KO");
  EXPECT_TRUE(engine(WindowKind::Results).calls.empty());
}

}  // namespace
}  // namespace brivane
