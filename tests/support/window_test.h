#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>

#include "browser_window.h"
#include "form_window.h"
#include "page_engine.h"
#include "support/fake_engine.h"
#include "window_kind.h"
#include "windows.h"

namespace brivane::testing {

// The program's windows as real GTK windows on the test's own X display, made with recording
// engines unless a test opens them with others. Every window test derives from it; a
// parameterised one adds ::testing::WithParamInterface. The windows, the font resolution a test
// set and whatever their closing left in the main loop all go when the test ends.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  void TearDown() override;

  // New windows, in place of those open, made by `engines`; a window prepared and never shown
  // goes after `prepared_kept_for`.
  void open_windows(std::unique_ptr<engine::EngineFactory> engines,
                    std::chrono::milliseconds prepared_kept_for = app::kPreparedKeptFor);
  // New windows with recording engines, whose factory `engines` then names.
  void open_windows(std::chrono::milliseconds prepared_kept_for = app::kPreparedKeptFor);
  // New windows with recording engines, built at a font resolution of `dpi` (the desktop's
  // Xft.dpi), which stays until the test ends.
  void open_windows_at(int dpi);
  void close_windows();
  void set_font_resolution(int dpi);

  // A browser window, made (hidden) when it does not exist yet.
  ui::BrowserWindow& window(core::WindowKind kind = core::WindowKind::Main) {
    return windows->browser(kind);
  }
  // The recording engine of a browser window, made when it does not exist yet.
  FakeEngine& engine(core::WindowKind kind = core::WindowKind::Main) {
    return dynamic_cast<FakeEngine&>(window(kind).engine());
  }
  ui::FormLayout& controls(core::WindowKind kind = core::WindowKind::Main) {
    return window(kind).controls();
  }
  bool exists(core::WindowKind kind) const { return windows->find(kind) != nullptr; }
  bool on_screen(core::WindowKind kind) { return exists(kind) && form_window(kind).get_visible(); }
  // The existing browser window of `kind` as it is, not used: one made ahead keeps its load step
  // held.
  ui::BrowserWindow& existing(core::WindowKind kind) {
    return dynamic_cast<ui::BrowserWindow&>(*windows->find(kind));
  }
  // The existing window of `kind`, of any kind.
  ui::FormWindow& form_window(core::WindowKind kind) {
    return dynamic_cast<ui::FormWindow&>(*windows->find(kind));
  }
  // Empties what every existing browser window's engine was asked.
  void forget_calls();

  // Shows the window of `kind` and returns it once it is mapped and its controls laid out.
  ui::FormWindow& shown(core::WindowKind kind);
  // Gives `window` the X keyboard focus, as a click on it would under a window manager, and
  // waits until the toolkit sees it active.
  ::testing::AssertionResult focus_window(Gtk::Window& window);
  // Presses `keys` (xdotool's key names) on the display, then F5: once F5's refresh has reached
  // the engine of `kind`, so has everything the keys did. The refresh is taken off the engine's
  // calls, which then hold what the keys asked and nothing from before.
  ::testing::AssertionResult press_keys(core::WindowKind kind, const std::string& keys);

  int program_ends = 0;            // how often the windows ended the program
  FakeEngines* engines = nullptr;  // the recording engines' factory, owned by the windows
  std::unique_ptr<app::Windows> windows;

 private:
  bool resolution_set_ = false;
};

}  // namespace brivane::testing
