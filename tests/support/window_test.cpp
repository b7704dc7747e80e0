/*
 * Sets up and tears down the window fixture. The constructor opens windows with recording engines,
 * and TearDown closes them and resets the font resolution if a test changed it. The input helpers
 * send real X input through xdotool and run the main loop until its effect is seen.
 */
#include "support/window_test.h"

#include <gtk/gtk.h>
#include <gtkmm/settings.h>

#include <utility>

#include "support/main_loop.h"
#include "support/xdotool.h"

// Last: Xlib's macros (None, Bool, ...) break the C++ headers included after it.
#include <gdk/x11/gdkx.h>

namespace brivane::testing {

using core::WindowKind;

WindowTest::WindowTest() {
  open_windows();
}

// The windows close before the font setting is reset. The reset happens only when a test set the
// resolution.
void WindowTest::TearDown() {
  close_windows();
  if (resolution_set_) {
    gtk_settings_reset_property(Gtk::Settings::get_default()->gobj(), "gtk-xft-dpi");
  }
}

void WindowTest::open_windows(std::unique_ptr<engine::EngineFactory> made,
                              std::chrono::milliseconds prepared_kept_for) {
  // The old windows are gone before the new ones are built, so the two sets never exist together.
  close_windows();
  windows = std::make_unique<app::Windows>(
      std::move(made), [this] { ++program_ends; }, prepared_kept_for);
}

void WindowTest::open_windows(std::chrono::milliseconds prepared_kept_for) {
  // The factory pointer is read before `made` is moved from. engines is set only after
  // open_windows, because open_windows calls close_windows, which sets it to null.
  auto made = fake_engines();
  FakeEngines* factory = made.get();
  open_windows(std::move(made), prepared_kept_for);
  engines = factory;
}

void WindowTest::open_windows_at(int dpi) {
  close_windows();
  // The resolution is set before the windows are built, so they are laid out at it.
  set_font_resolution(dpi);
  open_windows();
}

void WindowTest::close_windows() {
  // Destroying the windows also destroys the factory, so engines must be cleared and the main loop
  // drained of what the closing queued.
  windows.reset();
  engines = nullptr;
  drain_main_loop();
}

void WindowTest::set_font_resolution(int dpi) {
  // gtk-xft-dpi counts in 1/1024 of a dot per inch; for example, 96 dpi is stored as 98304.
  Gtk::Settings::get_default()->property_gtk_xft_dpi() = dpi * 1024;
  resolution_set_ = true;
}

void WindowTest::forget_calls() {
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    // Only existing windows are touched, because engine(kind) would create a missing one.
    if (exists(kind)) {
      engine(kind).calls.clear();
    }
  }
}

ui::FormWindow& WindowTest::shown(WindowKind kind) {
  windows->show(kind);
  auto& shown_window = form_window(kind);
  // A mapped window may not have its controls laid out yet, so a width above zero is also awaited.
  // EXPECT records the failure but still returns the window.
  EXPECT_TRUE(run_until([&] {
    return shown_window.get_mapped() && shown_window.controls().get_width() > 0;
  })) << core::window_kind_name(kind)
      << " never came on screen";
  drain_main_loop();
  return shown_window;
}

::testing::AssertionResult WindowTest::focus_window(Gtk::Window& target) {
  target.present();
  // Without a window manager, presenting a window may leave the X focus where it was.
  const auto xid = gdk_x11_surface_get_xid(target.get_surface()->gobj());
  // --sync waits until the focus has actually moved.
  if (!xdotool("windowfocus --sync " + std::to_string(xid))) {
    return ::testing::AssertionFailure() << "xdotool could not focus window " << xid;
  }
  if (!run_until([&] { return target.is_active(); })) {
    return ::testing::AssertionFailure() << "window " << xid << " never got the focus";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowTest::press_keys(WindowKind kind, const std::string& keys) {
  auto& calls = engine(kind).calls;
  // Clearing first means the refresh found below can only come from this F5.
  calls.clear();
  // --clearmodifiers releases any held modifiers, so the keys arrive unmodified, and F5 follows
  // them as a marker.
  if (!xdotool("key --clearmodifiers " + keys + " F5")) {
    return ::testing::AssertionFailure() << "xdotool could not press " << keys;
  }
  if (!run_until([&] { return !calls.empty() && calls.back() == "refresh"; })) {
    return ::testing::AssertionFailure()
           << keys << " never reached " << core::window_kind_name(kind);
  }
  drain_main_loop();
  // This removes the marker, on the understanding that the refresh is still the last call after
  // the drain.
  calls.pop_back();
  return ::testing::AssertionSuccess();
}

}  // namespace brivane::testing
