#pragma once

#include <gtkmm/eventcontroller.h>
#include <gtkmm/widget.h>

#include <utility>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// The page view as the widget its controllers are added to.
inline Gtk::Widget& page_widget(WebKitWebView* view) {
  return *Glib::wrap(GTK_WIDGET(view));
}

// An event controller on a widget while this lives. The page view may stay in its window after
// the part that listens to it has gone; the controller goes with the part.
template <typename Controller>
class AddedController {
 public:
  AddedController(Gtk::Widget& widget, Glib::RefPtr<Controller> controller)
      : widget_(widget), controller_(std::move(controller)) {
    widget_.add_controller(controller_);
  }
  ~AddedController() { widget_.remove_controller(controller_); }

  AddedController(const AddedController&) = delete;
  AddedController& operator=(const AddedController&) = delete;

  Controller& operator*() const { return *controller_; }
  Controller* operator->() const { return controller_.get(); }

 private:
  Gtk::Widget& widget_;
  Glib::RefPtr<Controller> controller_;
};

}  // namespace brivane::engine
