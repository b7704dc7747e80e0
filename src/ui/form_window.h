#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include "form_layout.h"
#include "shell.h"
#include "window_registry.h"

namespace brivane::ui {

// A top-level window built from its control table: its caption, client size and place, the
// program icon, the keyboard focus order of the table, and its life in the window registry
// (closing it destroys it with everything it holds, the dialogs it has opened included).
class FormWindow : public Gtk::Window, public core::RegisteredWindow {
 public:
  // `page_view` is the managed widget shown in place of the table's Browser control.
  FormWindow(core::WindowKind kind, const FormSpec& form, Gtk::Widget* page_view, Shell& shell);

  core::WindowKind kind() const { return kind_; }
  FormLayout& controls() { return layout_; }

  void bring_to_front() override;
  bool is_on_screen() const override { return on_screen_; }

 protected:
  Shell& shell() { return shell_; }
  // Moves the focus from the page view to the next control of the table in that direction
  // (the page's own Tab walk ran off its end).
  void focus_past_page(bool forward);

 private:
  bool on_window_key_pressed(guint keyval, guint keycode, Gdk::ModifierType state);
  bool on_window_close_request();
  void on_window_hide();
  static void on_window_move_focus(GtkWidget* window, GtkDirectionType direction, gpointer self);
  bool focus_in_page() const;
  void move_focus(int step);

  core::WindowKind kind_;
  Shell& shell_;
  Gtk::Widget* page_view_;  // none on a window without a page
  FormLayout& layout_;      // the window's child: the widget tree owns it
  Glib::RefPtr<Gtk::EventControllerKey> focus_keys_;
  bool on_screen_ = false;
};

}  // namespace brivane::ui
