#pragma once

#include <gdkmm/rectangle.h>
#include <gtkmm/window.h>

namespace brivane::testing {

// Where a window's client area lies on the X screen, in the X server's pixels: the place the
// user sees, apart from what the toolkit believes.
Gdk::Rectangle client_area_on_screen(Gtk::Window& window);

}  // namespace brivane::testing
