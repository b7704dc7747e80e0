#pragma once

#include <gtk/gtk.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <string>

#include "gobject_handles.h"
#include "page_engine.h"

namespace brivane::ui {

// Keeps a browser window's address box on the address of the page shown, without ever taking
// what the user is typing there. Each time the engine tells where its page stands (its
// location_changed signal, with the address), one update is asked for at the window's next
// frame, so a page changing its address in a loop costs one update a frame. The update writes
// that address only when that changes the box's text, and not while the user is editing the
// box: it has the window's keyboard focus and the user changed its text (or is composing text in
// it with an input method) since it was last written. Leaving the box, Enter or Go (resume())
// and Escape end the editing; Escape also puts the page's address back. Its handlers are bound
// to it, so they go when it goes.
class AddressFollower : public sigc::trackable {
 public:
  AddressFollower(Gtk::Window& window, Gtk::Entry& address_box, engine::Engine& engine);
  ~AddressFollower();

  AddressFollower(const AddressFollower&) = delete;
  AddressFollower& operator=(const AddressFollower&) = delete;

  // The user is done with the box: from now on it follows the page again.
  void resume();
  // Makes an update that waits for the next frame now, for something about to read the box.
  void update_now();

 private:
  void on_engine_location_changed(const std::string& address);
  bool on_address_box_tick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  bool on_update_late();
  void update_from_page();
  void on_address_box_changed();
  void on_address_box_focus_leave();
  bool on_address_box_key_pressed(guint keyval, guint keycode, Gdk::ModifierType state);
  static void on_address_box_preedit_changed(GtkText* text, char* preedit, gpointer self);

  bool focused() const;
  void write(const std::string& address);

  Gtk::Window& window_;
  Gtk::Entry& address_box_;
  // The page's address as the engine last told it, as people write it. Whatever reads the box
  // turns it back into the same address.
  std::string page_address_;
  engine::SignalHandlers text_handlers_;  // on the box's inner text widget
  guint update_tick_ = 0;                 // the update waiting for the next frame, if any
  sigc::connection update_late_;          // the same update, should no frame come soon
  bool edited_ = false;  // the user typed, selected, moved the cursor or clicked in the box
  bool composing_ = false;
  bool writing_ = false;
};

}  // namespace brivane::ui
