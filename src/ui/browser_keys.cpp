#include "browser_keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/shortcutcontroller.h>

#include <functional>

#include "browser_window.h"

namespace brivane::ui {
namespace {

using Gdk::ModifierType;

// Adds a shortcut running `act`; `act` tells whether it used up the key.
void add_key(Gtk::ShortcutController& keys, guint keyval, ModifierType modifiers,
             std::function<bool()> act) {
  keys.add_shortcut(Gtk::Shortcut::create(
      Gtk::KeyvalTrigger::create(keyval, modifiers),
      Gtk::CallbackAction::create(
          [act = std::move(act)](Gtk::Widget&, const Glib::VariantBase&) { return act(); })));
}

}  // namespace

void install_browser_keys(BrowserWindow& window) {
  auto keys = Gtk::ShortcutController::create();
  // Seen by the window before the focused control, so the keys work inside the page too.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);

  const auto refresh = [&window] {
    window.engine().refresh();
    return true;
  };
  add_key(*keys, GDK_KEY_F5, ModifierType{}, refresh);
  add_key(*keys, GDK_KEY_r, ModifierType::CONTROL_MASK, refresh);
  add_key(*keys, GDK_KEY_Left, ModifierType::ALT_MASK, [&window] {
    window.engine().go_back();
    return true;
  });
  add_key(*keys, GDK_KEY_Right, ModifierType::ALT_MASK, [&window] {
    window.engine().go_forward();
    return true;
  });
  // Escape also closes the page's dialogs and whatever the page itself uses it for.
  add_key(*keys, GDK_KEY_Escape, ModifierType{}, [&window] {
    window.engine().stop();
    return false;
  });
  add_key(*keys, GDK_KEY_l, ModifierType::CONTROL_MASK,
          [&window] { return window.focus_address_box(); });
  window.add_controller(keys);
}

}  // namespace brivane::ui
