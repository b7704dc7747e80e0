#pragma once

#include <gtkmm/window.h>

namespace brivane::ui {

// Puts the window's client area (not its frame) with its top-left corner at (x, y) logical
// pixels from the screen's corner, once the window is on an X11 display; x may be negative.
// Elsewhere the system places the window and nothing happens.
void place_client_area(Gtk::Window& window, int x, int y);

}  // namespace brivane::ui
