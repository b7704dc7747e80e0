/*
 * Notes the time of each button or key press on the page widget during capture, before the page
 * handles it, then calls `pressed`.
 */
#include "user_input.h"

namespace brivane::engine {

UserInput::UserInput(WebKitWebView* view, std::function<void()> pressed)
    : pressed_(std::move(pressed)),
      controller_(page_widget(view), Gtk::EventControllerLegacy::create()) {
  controller_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  controller_->signal_event().connect(sigc::mem_fun(*this, &UserInput::on_event), false);
}

bool UserInput::on_event(const Glib::RefPtr<const Gdk::Event>& event) {
  const auto type = event->get_event_type();
  if (type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::KEY_PRESS) {
    last_ = Clock::now();
    pressed_();
  }
  // Returning false leaves the event to go on, so the page still gets the click or key.
  return false;
}

}  // namespace brivane::engine
