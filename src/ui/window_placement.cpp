#include "window_placement.h"

#include <gdk/x11/gdkx.h>
#include <gdkmm/monitor.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "screen_fit.h"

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

// The work areas of the display's monitors, in logical pixels: each monitor less the panels
// and docks the window manager keeps free.
std::vector<core::PixelBox> work_areas(Gtk::Window& window) {
  std::vector<core::PixelBox> areas;
  const auto monitors = window.get_display()->get_monitors();
  for (guint i = 0; i < monitors->get_n_items(); ++i) {
    const auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(i));
    if (monitor && GDK_IS_X11_MONITOR(monitor->gobj())) {
      GdkRectangle area;
      gdk_x11_monitor_get_workarea(monitor->gobj(), &area);
      areas.push_back({area.x, area.y, area.width, area.height});
    }
  }
  return areas;
}

// Where the client area goes on this display, in logical pixels.
core::PixelBox place_on_display(Gtk::Window& window, const core::PixelBox& client_area,
                                bool scaled_layout) {
  const bool scaled = scaled_layout || window.get_surface()->get_scale_factor() > 1;
  return core::fit_on_screen(client_area, scaled, work_areas(window));
}

}  // namespace

void place_client_area(Gtk::Window& window, const core::PixelBox& client_area, bool scaled_layout) {
  // Without a window manager the window is moved directly before it is mapped, so it appears
  // in place; a window manager is asked once the window is mapped, as it expects.
  window.signal_realize().connect(
      [&window, client_area, scaled_layout] {
        if (!on_x11(window)) {
          return;
        }
        const auto place = place_on_display(window, client_area, scaled_layout);
        auto* display = window.get_display()->gobj();
        XMoveWindow(gdk_x11_display_get_xdisplay(display),
                    gdk_x11_surface_get_xid(window.get_surface()->gobj()),
                    device_pixels(window, place.x), device_pixels(window, place.y));
      },
      true);
  window.signal_map().connect(
      [&window, client_area, scaled_layout] {
        if (!on_x11(window)) {
          return;
        }
        auto* screen = gdk_x11_display_get_screen(window.get_display()->gobj());
        if (gdk_x11_screen_supports_net_wm_hint(screen, "_NET_MOVERESIZE_WINDOW")) {
          const auto place = place_on_display(window, client_area, scaled_layout);
          ask_window_manager(window, device_pixels(window, place.x),
                             device_pixels(window, place.y));
        }
      },
      true);
}

}  // namespace brivane::ui
