/*
 * Notices a Tab that the page view receives, followed soon after by the view losing the focus.
 * on_event() records when the Tab came and in which direction, and on_focus_changed() turns a
 * focus loss within kTabLeavesWithin of it into one emission of leaves_, deferred to idle.
 */
#include "keyboard_hand_off.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <webkit/webkit.h>

namespace brivane::engine {
namespace {

// The page hands the focus back this soon after the Tab that walked off its end.
constexpr std::chrono::seconds kTabLeavesWithin{2};

}  // namespace

KeyboardHandOff::KeyboardHandOff(WebKitWebView* view, sigc::signal<void(bool)>& leaves)
    : view_(view),
      leaves_(leaves),
      handlers_(view),
      controller_(page_widget(view), Gtk::EventControllerLegacy::create()) {
  handlers_.connect("notify::has-focus", G_CALLBACK(&KeyboardHandOff::on_focus_changed), this);
  // Capture phase lets the Tab be recorded before the page consumes it; returning false passes it
  // on unchanged.
  controller_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  controller_->signal_event().connect(sigc::mem_fun(*this, &KeyboardHandOff::on_event), false);
}

bool KeyboardHandOff::on_event(const Glib::RefPtr<const Gdk::Event>& event) {
  if (event->get_event_type() != Gdk::Event::Type::KEY_PRESS ||
      !gtk_widget_has_focus(GTK_WIDGET(view_))) {
    return false;
  }
  const guint key = event->get_keyval();
  const bool shift =
      (event->get_modifier_state() & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
  if (key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab || key == GDK_KEY_ISO_Left_Tab) {
    tab_forward_ = key != GDK_KEY_ISO_Left_Tab && !shift;
    tab_at_ = std::chrono::steady_clock::now();
  }
  return false;
}

void KeyboardHandOff::on_focus_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* hand_off = static_cast<KeyboardHandOff*>(self);
  if (gtk_widget_has_focus(GTK_WIDGET(view)) || !hand_off->tab_at_) {
    return;
  }
  const bool recent = std::chrono::steady_clock::now() - *hand_off->tab_at_ < kTabLeavesWithin;
  // Cleared on each loss, so only the first focus loss after a Tab counts.
  hand_off->tab_at_.reset();
  if (recent) {
    const bool forward = hand_off->tab_forward_;
    // track_obj drops the idle call if the hand-off is destroyed before it runs.
    Glib::signal_idle().connect_once(
        sigc::track_obj([hand_off, forward] { hand_off->leaves_.emit(forward); }, *hand_off));
  }
}

}  // namespace brivane::engine
