/*
 * Reads the X server's own view of windows, meaning their position, size and on-screen pixels,
 * through GDK's X11 handles, and turns a texture into pixels in the same 0xRRGGBB form so the two
 * can be compared.
 */
#include "support/x_screen.h"

// Xlib's macros clash with common names, so it stays in this file alone.
#include <gdk/x11/gdkx.h>

namespace brivane::testing {
namespace {

// The window must be realised, because its surface is used.
Display* x_display(Gtk::Window& window) {
  return gdk_x11_display_get_xdisplay(window.get_display()->gobj());
}

::Window x_window(Gtk::Window& window) {
  return gdk_x11_surface_get_xid(window.get_surface()->gobj());
}

}  // namespace

std::pair<int, int> screen_size() {
  Display* display = gdk_x11_display_get_xdisplay(Gdk::Display::get_default()->gobj());
  XWindowAttributes attributes{};
  // The root window's attributes give the screen's size.
  XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
  return {attributes.width, attributes.height};
}

Gdk::Rectangle client_area_on_screen(Gtk::Window& window) {
  Display* display = x_display(window);
  int x = 0, y = 0;
  ::Window child = 0;
  // Translating the window's origin (0, 0) into root coordinates gives the client area's corner on
  // the screen.
  XTranslateCoordinates(display, x_window(window), DefaultRootWindow(display), 0, 0, &x, &y,
                        &child);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, x_window(window), &attributes);
  return {x, y, attributes.width, attributes.height};
}

std::vector<std::uint32_t> pixels_on_screen(Gtk::Window& window, const Gdk::Rectangle& area) {
  XImage* image = XGetImage(x_display(window), x_window(window), area.get_x(), area.get_y(),
                            area.get_width(), area.get_height(), AllPlanes, ZPixmap);
  std::vector<std::uint32_t> pixels;
  // XGetImage gives null when it fails, for example for an area outside the window, and the result
  // is then empty.
  if (!image) {
    return pixels;
  }
  for (int y = 0; y < area.get_height(); ++y) {
    for (int x = 0; x < area.get_width(); ++x) {
      // Only the low 24 bits are kept, dropping any alpha or padding byte.
      pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

std::vector<std::uint32_t> texture_pixels(const Glib::RefPtr<Gdk::Texture>& texture) {
  const int width = texture->get_width();
  const int height = texture->get_height();
  // Cairo's ARGB32: one native-endian 32-bit word a pixel.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  // The stride is width times four bytes, so the rows are packed with no gap.
  texture->download(reinterpret_cast<guchar*>(pixels.data()), width * sizeof(std::uint32_t));
  for (auto& pixel : pixels) {
    // The alpha byte is dropped, and the colour channels stay premultiplied by it, so only opaque
    // pixels compare directly with the screen's.
    pixel &= 0xFFFFFF;
  }
  return pixels;
}

}  // namespace brivane::testing
