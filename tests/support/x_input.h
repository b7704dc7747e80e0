#pragma once

#include <glib.h>

#include <string>

namespace brivane::testing {

// Runs xdotool with `arguments` on the test's own X display, so keys and focus changes reach
// the program the way a user's do. Tells whether it succeeded.
inline bool xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  gint status = 0;
  return g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
         g_spawn_check_wait_status(status, nullptr);
}

}  // namespace brivane::testing
