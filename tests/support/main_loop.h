#pragma once

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <functional>

namespace brivane::testing {

// Runs whatever the main loop has pending (idle handlers, queued redraws), without waiting.
inline void drain_main_loop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Runs the main loop until `done` holds or `timeout` passes; returns whether it held.
inline bool run_until(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    if (!g_main_context_iteration(nullptr, FALSE)) {
      g_usleep(2000);
    }
  }
  return true;
}

// Runs the main loop for `time` and returns whether `condition` held all the while, false as
// soon as it does not. What must not happen has no event to wait for: a test gives it a bounded
// time to happen in, and sees it at once if it does.
inline bool holds_for(const std::function<bool()>& condition, std::chrono::milliseconds time) {
  return !run_until([&] { return !condition(); }, time);
}

// Runs the main loop for `time`, in which work that should be gone (a timer or a handler of an
// object destroyed) would run if it were left: a crash or the sanitizers then show it.
inline void let_late_work_run(std::chrono::milliseconds time) {
  run_until([] { return false; }, time);
}

// Runs the main loop until the window of `widget` has drawn `count` more frames; returns
// whether it did within a few seconds (a window that is not on screen draws none).
inline bool run_frames(Gtk::Widget& widget, int count) {
  int frames = 0;
  const guint counter = widget.add_tick_callback([&frames](const Glib::RefPtr<Gdk::FrameClock>&) {
    ++frames;
    return true;
  });
  const bool drawn =
      run_until([&frames, count] { return frames >= count; }, std::chrono::seconds(5));
  widget.remove_tick_callback(counter);
  return drawn;
}

// Clicks a button the way the toolkit does when the user releases the mouse on it. (Activating
// a button with the keyboard also clicks it, but only after a short press animation.)
inline void click(Gtk::Button& button) {
  g_signal_emit_by_name(button.gobj(), "clicked");
}

// What a text box does when the user presses Enter in it.
inline void press_enter(Gtk::Entry& box) {
  g_signal_emit_by_name(box.gobj(), "activate");
}

}  // namespace brivane::testing
