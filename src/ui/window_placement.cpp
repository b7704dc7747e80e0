#include "window_placement.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace brivane::ui {
namespace {

bool on_x11(Gtk::Window& window) {
  auto* display = window.get_display()->gobj();
  return GDK_IS_X11_DISPLAY(display) && window.get_surface() &&
         GDK_IS_X11_SURFACE(window.get_surface()->gobj());
}

// The X server counts in device pixels: under a scale factor, the place of a window in logical
// pixels lies as many times farther from the corner as its size grows.
int device_pixels(Gtk::Window& window, int logical) {
  return logical * window.get_surface()->get_scale_factor();
}

// Asks the window manager to move the client area itself: with static gravity the given
// position is that of the client area, whatever frame the manager draws around it.
void ask_window_manager(Gtk::Window& window, int x, int y) {
  auto* display = window.get_display()->gobj();
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gdk_x11_surface_get_xid(window.get_surface()->gobj());
  event.xclient.message_type = XInternAtom(xdisplay, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  constexpr long kStaticGravity = 10;
  constexpr long kSetX = 1L << 8, kSetY = 1L << 9;
  constexpr long kFromApplication = 1L << 12;
  event.xclient.data.l[0] = kStaticGravity | kSetX | kSetY | kFromApplication;
  event.xclient.data.l[1] = x;
  event.xclient.data.l[2] = y;
  XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(xdisplay);
}

}  // namespace

void place_client_area(Gtk::Window& window, int x, int y) {
  // Without a window manager the window is moved directly before it is mapped, so it appears
  // in place; a window manager is asked once the window is mapped, as it expects.
  window.signal_realize().connect(
      [&window, x, y] {
        if (!on_x11(window)) {
          return;
        }
        auto* display = window.get_display()->gobj();
        XMoveWindow(gdk_x11_display_get_xdisplay(display),
                    gdk_x11_surface_get_xid(window.get_surface()->gobj()), device_pixels(window, x),
                    device_pixels(window, y));
      },
      true);
  window.signal_map().connect(
      [&window, x, y] {
        if (!on_x11(window)) {
          return;
        }
        auto* screen = gdk_x11_display_get_screen(window.get_display()->gobj());
        if (gdk_x11_screen_supports_net_wm_hint(screen, "_NET_MOVERESIZE_WINDOW")) {
          ask_window_manager(window, device_pixels(window, x), device_pixels(window, y));
        }
      },
      true);
}

}  // namespace brivane::ui
