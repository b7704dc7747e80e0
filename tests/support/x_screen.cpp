#include "support/screen_geometry.h"

// Xlib's macros clash with common names, so it stays in this file alone.
#include <gdk/x11/gdkx.h>

namespace brivane::testing {

Gdk::Rectangle client_area_on_screen(Gtk::Window& window) {
  Display* display = gdk_x11_display_get_xdisplay(window.get_display()->gobj());
  const ::Window xid = gdk_x11_surface_get_xid(window.get_surface()->gobj());
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, xid, &attributes);
  return {x, y, attributes.width, attributes.height};
}

}  // namespace brivane::testing
