#pragma once

#include <glib.h>

#include <string>

namespace brivane::testing {

// Runs xdotool with `arguments` on the test's own X display: real input, the way a user's
// pointer and keys arrive. Returns whether it succeeded.
inline bool xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  gint status = 0;
  return g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
         g_spawn_check_wait_status(status, nullptr);
}

// Moves the pointer to (x, y) on the screen.
inline bool move_pointer(int x, int y) {
  return xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

}  // namespace brivane::testing
