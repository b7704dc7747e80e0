// The browser keys, pressed on the test's own X display (xdotool), so they reach whichever
// window has the focus the way a user's keys do.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/eventcontrollerkey.h>

#include <string>
#include <vector>

#include "browser_window.h"
#include "support/fake_engine.h"
#include "support/main_loop.h"
#include "support/xdotool.h"
#include "windows.h"

// Last: Xlib's macros (None, Bool, ...) break the C++ headers included after it.
#include <gdk/x11/gdkx.h>

namespace brivane {
namespace {

using core::WindowKind;
using testing::FakeEngine;
using testing::xdotool;
using Calls = std::vector<std::string>;

constexpr WindowKind kBrowserKinds[] = {WindowKind::Main, WindowKind::Results,
                                        WindowKind::Translation};

class BrowserKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (WindowKind kind : kBrowserKinds) {
      windows->show(kind);
    }
    ASSERT_TRUE(testing::run_until([&] {
      for (WindowKind kind : kBrowserKinds) {
        if (!window(kind).get_mapped()) {
          return false;
        }
      }
      return true;
    }));
  }
  void TearDown() override {
    windows.reset();
    testing::drain_main_loop();
  }

  ui::BrowserWindow& window(WindowKind kind) { return windows->browser(kind); }
  FakeEngine& engine(WindowKind kind) { return dynamic_cast<FakeEngine&>(window(kind).engine()); }
  Gtk::Entry& address_box(WindowKind kind) { return window(kind).controls().entry("Text1"); }

  // Makes `kind` the window with the focus, with the focus on `control` inside it.
  void focus(WindowKind kind, const char* control) {
    auto& target = window(kind);
    target.present();
    // Without a window manager, presenting a window may leave the X focus where it was.
    const auto xid = gdk_x11_surface_get_xid(target.get_surface()->gobj());
    ASSERT_TRUE(testing::xdotool("windowfocus --sync " + std::to_string(xid)));
    // Focus changes arrive as events: until they have all come in, a window the focus has
    // already left may still count as active.
    ASSERT_TRUE(testing::run_until([&] {
      for (WindowKind each : kBrowserKinds) {
        if (window(each).is_active() != (each == kind)) {
          return false;
        }
      }
      return true;
    })) << core::window_kind_name(kind)
        << " never got the focus alone";
    ASSERT_TRUE(target.controls().widget(control).grab_focus()) << control;
    testing::drain_main_loop();
    for (WindowKind each : kBrowserKinds) {
      engine(each).calls.clear();
    }
  }

  // What the focused window's engine was asked when `keys` were pressed. F5 goes after them, so
  // that once its refresh has arrived, so has everything the keys did.
  Calls calls_after(WindowKind kind, const std::string& keys) {
    EXPECT_TRUE(testing::xdotool("key --clearmodifiers " + keys + " F5")) << keys;
    auto& calls = engine(kind).calls;
    if (!testing::run_until([&] { return !calls.empty() && calls.back() == "refresh"; })) {
      ADD_FAILURE() << "the keys never reached " << core::window_kind_name(kind);
      return calls;
    }
    testing::drain_main_loop();
    Calls before_f5(calls.begin(), calls.end() - 1);
    return before_f5;
  }

  std::unique_ptr<app::Windows> windows =
      std::make_unique<app::Windows>(testing::fake_engines(), [] {});
};

struct KeyCase {
  const char* keys;
  const char* call;
};

TEST_F(BrowserKeysTest, EachKeyReachesTheEngineOfTheFocusedWindowOnly) {
  const KeyCase cases[] = {{"F5", "refresh"},         {"ctrl+r", "refresh"},
                           {"alt+Left", "back"},      {"alt+Right", "forward"},
                           {"Escape", "stop"},        {"ctrl+f", "find"},
                           {"F3", "find next"},       {"shift+F3", "find previous"},
                           {"ctrl+plus", "zoom 1"},   {"ctrl+KP_Add", "zoom 1"},
                           {"ctrl+minus", "zoom -1"}, {"ctrl+0", "zoom 0"},
                           {"ctrl+p", "print"}};
  for (WindowKind kind : kBrowserKinds) {
    // In the page and in a control alike.
    for (const char* control : {"WebBrowser1", "Command1"}) {
      for (const auto& [keys, call] : cases) {
        focus(kind, control);
        EXPECT_EQ(calls_after(kind, keys), Calls{call})
            << keys << " on " << core::window_kind_name(kind) << " in " << control;
        for (WindowKind other : kBrowserKinds) {
          if (other != kind) {
            EXPECT_TRUE(engine(other).calls.empty())
                << keys << " on " << core::window_kind_name(kind) << " reached "
                << core::window_kind_name(other);
          }
        }
      }
    }
  }
}

TEST_F(BrowserKeysTest, OtherKeysAndModifiersDoNothing) {
  for (const char* keys : {"Left", "alt+F5", "ctrl+alt+r", "ctrl+Left", "r", "alt+r"}) {
    focus(WindowKind::Main, "WebBrowser1");
    EXPECT_EQ(calls_after(WindowKind::Main, keys), Calls{}) << keys;
  }
}

// Escape stops the load and still reaches the page, which may use it itself (and the engine's
// dialogs inside the page close with it).
TEST_F(BrowserKeysTest, EscapeStillReachesThePage) {
  auto& page = engine(WindowKind::Main).widget();
  int escapes_in_page = 0;
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [&](guint keyval, guint, Gdk::ModifierType) {
        escapes_in_page += keyval == GDK_KEY_Escape;
        return false;
      },
      false);
  page.add_controller(keys);

  focus(WindowKind::Main, "WebBrowser1");
  EXPECT_EQ(calls_after(WindowKind::Main, "Escape"), Calls{"stop"});
  EXPECT_TRUE(testing::run_until([&] { return escapes_in_page == 1; }));
}

TEST_F(BrowserKeysTest, CtrlLSelectsTheAddressBoxOnTheMainAndResultsWindows) {
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results}) {
    address_box(kind).set_text("http://example.test/page");
    for (const char* control : {"WebBrowser1", "Command2"}) {
      focus(kind, control);
      address_box(kind).select_region(0, 0);
      EXPECT_EQ(calls_after(kind, "ctrl+l"), Calls{});
      auto* focused = window(kind).get_focus();
      EXPECT_TRUE(focused != nullptr &&
                  (focused == &address_box(kind) || focused->is_ancestor(address_box(kind))))
          << core::window_kind_name(kind) << " from " << control;
      int start = 0;
      int end = 0;
      EXPECT_TRUE(address_box(kind).get_selection_bounds(start, end));
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, static_cast<int>(address_box(kind).get_text().size()));
    }
  }
}

TEST_F(BrowserKeysTest, CtrlLDoesNothingOnTheTranslationWindow) {
  address_box(WindowKind::Translation).set_text("http://example.test/page");
  focus(WindowKind::Translation, "WebBrowser1");
  auto* before = window(WindowKind::Translation).get_focus();
  EXPECT_EQ(calls_after(WindowKind::Translation, "ctrl+l"), Calls{});
  EXPECT_EQ(window(WindowKind::Translation).get_focus(), before);
  int start = 0;
  int end = 0;
  EXPECT_FALSE(address_box(WindowKind::Translation).get_selection_bounds(start, end));
  for (WindowKind other : {WindowKind::Main, WindowKind::Results}) {
    auto* focused = window(other).get_focus();
    EXPECT_FALSE(focused != nullptr &&
                 (focused == &address_box(other) || focused->is_ancestor(address_box(other))))
        << "Ctrl+L on the translation window moved the focus on " << core::window_kind_name(other);
  }
}

}  // namespace
}  // namespace brivane
