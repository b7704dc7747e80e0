// The browser keys, pressed on the test's own X display (xdotool), so they reach whichever
// window has the focus the way a user's keys do.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/eventcontrollerkey.h>

#include <string>
#include <vector>

#include "support/main_loop.h"
#include "support/window_test.h"

namespace brivane {
namespace {

using core::WindowKind;
using Calls = std::vector<std::string>;

constexpr WindowKind kBrowserKinds[] = {WindowKind::Main, WindowKind::Results,
                                        WindowKind::Translation};

class BrowserKeysTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    for (WindowKind kind : kBrowserKinds) {
      shown(kind);
    }
  }

  Gtk::Entry& address_box(WindowKind kind) { return controls(kind).entry("Text1"); }

  // Makes `kind` the window with the focus, with the focus on `control` inside it.
  void focus(WindowKind kind, const char* control) {
    auto& target = window(kind);
    ASSERT_TRUE(focus_window(target));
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
    forget_calls();
  }

  // What the focused window's engine was asked when `keys` were pressed.
  Calls calls_after(WindowKind kind, const std::string& keys) {
    EXPECT_TRUE(press_keys(kind, keys));
    return engine(kind).calls;
  }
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
