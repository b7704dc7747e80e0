#pragma once

#include <gdkmm/rectangle.h>
#include <gdkmm/texture.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace brivane::testing {

// The size of the default display's X screen, in the X server's pixels.
std::pair<int, int> screen_size();

// Where a window's client area lies on the X screen, in the X server's pixels: the place the
// user sees, apart from what the toolkit believes.
Gdk::Rectangle client_area_on_screen(Gtk::Window& window);

// What the screen shows of `area` (device pixels from the client area's corner), row by row,
// each pixel as 0xRRGGBB.
std::vector<std::uint32_t> pixels_on_screen(Gtk::Window& window, const Gdk::Rectangle& area);

// A texture's pixels, row by row, each as 0xRRGGBB.
std::vector<std::uint32_t> texture_pixels(const Glib::RefPtr<Gdk::Texture>& texture);

}  // namespace brivane::testing
