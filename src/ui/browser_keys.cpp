#include "browser_keys.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/shortcutcontroller.h>

#include <utility>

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

void install_browser_keys(Gtk::Window& window, engine::Engine& page,
                          std::function<bool()> focus_address_box) {
  auto keys = Gtk::ShortcutController::create();
  // Seen by the window before the focused control, so the keys work inside the page too.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);

  const auto refresh = [&page] {
    page.refresh();
    return true;
  };
  add_key(*keys, GDK_KEY_F5, ModifierType{}, refresh);
  add_key(*keys, GDK_KEY_r, ModifierType::CONTROL_MASK, refresh);
  add_key(*keys, GDK_KEY_Left, ModifierType::ALT_MASK, [&page] {
    page.go_back();
    return true;
  });
  add_key(*keys, GDK_KEY_Right, ModifierType::ALT_MASK, [&page] {
    page.go_forward();
    return true;
  });
  // Escape also closes the page's dialogs and whatever the page itself uses it for.
  add_key(*keys, GDK_KEY_Escape, ModifierType{}, [&page] {
    page.stop();
    return false;
  });
  // Find, zoom and print act on the window's page, as in the common browsers.
  const auto on_page = [&page](void (*act)(engine::Engine&)) {
    return [&page, act] {
      act(page);
      return true;
    };
  };
  add_key(*keys, GDK_KEY_f, ModifierType::CONTROL_MASK,
          on_page([](engine::Engine& page) { page.find_in_page(); }));
  add_key(*keys, GDK_KEY_F3, ModifierType{},
          on_page([](engine::Engine& page) { page.find_next(true); }));
  add_key(*keys, GDK_KEY_F3, ModifierType::SHIFT_MASK,
          on_page([](engine::Engine& page) { page.find_next(false); }));
  for (const guint key : {GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_KP_Add}) {
    add_key(*keys, key, ModifierType::CONTROL_MASK,
            on_page([](engine::Engine& page) { page.zoom(1); }));
    // "+" is Shift+";" on Japanese keyboards and Shift+"=" on American ones.
    add_key(*keys, key, ModifierType::CONTROL_MASK | ModifierType::SHIFT_MASK,
            on_page([](engine::Engine& page) { page.zoom(1); }));
  }
  for (const guint key : {GDK_KEY_minus, GDK_KEY_KP_Subtract}) {
    add_key(*keys, key, ModifierType::CONTROL_MASK,
            on_page([](engine::Engine& page) { page.zoom(-1); }));
  }
  for (const guint key : {GDK_KEY_0, GDK_KEY_KP_0}) {
    add_key(*keys, key, ModifierType::CONTROL_MASK,
            on_page([](engine::Engine& page) { page.zoom(0); }));
  }
  add_key(*keys, GDK_KEY_p, ModifierType::CONTROL_MASK,
          on_page([](engine::Engine& page) { page.print(); }));
  add_key(*keys, GDK_KEY_l, ModifierType::CONTROL_MASK, std::move(focus_address_box));
  window.add_controller(keys);
}

}  // namespace brivane::ui
