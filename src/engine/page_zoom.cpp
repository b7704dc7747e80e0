/*
 * Sets the view's zoom level by core::zoom_step from its current level, or back to 1.0 for zero
 * steps, and turns Ctrl with the wheel over the page into single steps.
 */
#include "page_zoom.h"

#include <webkit/webkit.h>

#include "zoom_steps.h"

namespace brivane::engine {

PageZoom::PageZoom(WebKitWebView* view)
    : view_(view), wheel_(page_widget(view), Gtk::EventControllerScroll::create()) {
  wheel_->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL |
                    Gtk::EventControllerScroll::Flags::DISCRETE);
  // Capture phase, so a Ctrl wheel turn is taken before the page scrolls with it.
  wheel_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  wheel_->signal_scroll().connect(sigc::mem_fun(*this, &PageZoom::on_scroll), false);
}

void PageZoom::zoom(int steps) {
  webkit_web_view_set_zoom_level(
      view_, steps == 0 ? 1.0 : core::zoom_step(webkit_web_view_get_zoom_level(view_), steps));
}

// Without Ctrl the wheel scrolls the page as ever.
bool PageZoom::on_scroll(double, double dy) {
  if ((wheel_->get_current_event_state() & Gdk::ModifierType::CONTROL_MASK) ==
          Gdk::ModifierType{} ||
      dy == 0) {
    return false;
  }
  // Wheel up (dy < 0) zooms in one step.
  zoom(dy < 0 ? 1 : -1);
  return true;
}

}  // namespace brivane::engine
