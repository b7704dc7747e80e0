#pragma once

#include <gtkmm/window.h>

#include "twip_scale.h"

namespace brivane::ui {

// Puts the window's client area (not its frame) with its top-left corner at the place of
// `client_area` (logical pixels from the screen's corner, its size the window's client size),
// once the window is on an X11 display; x may be negative. When the place has grown beyond the
// standard layout (`scaled_layout`: a font resolution above 96 dpi; or a scale factor above 1),
// a client area that would run past the right or bottom edge of its monitor's work area moves
// left and up just enough to fit (see core::fit_on_screen). Elsewhere the system places the
// window and nothing happens.
void place_client_area(Gtk::Window& window, const core::PixelBox& client_area, bool scaled_layout);

}  // namespace brivane::ui
