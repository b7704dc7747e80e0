#pragma once

#include <gtkmm/eventcontrollerscroll.h>
#include <sigc++/trackable.h>

#include "added_controller.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// The page's zoom, in the steps of core::zoom_step, also from Ctrl and the wheel over the page,
// as in the common browsers.
class PageZoom : public sigc::trackable {
 public:
  explicit PageZoom(WebKitWebView* view);

  // Zooms `steps` steps in (> 0) or out (< 0); 0 goes back to 100 %.
  void zoom(int steps);

 private:
  bool on_scroll(double dx, double dy);

  WebKitWebView* view_;
  AddedController<Gtk::EventControllerScroll> wheel_;
};

}  // namespace brivane::engine
