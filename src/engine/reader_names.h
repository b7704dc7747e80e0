#pragma once

#include <glibmm/ustring.h>
#include <glibmm/value.h>
#include <gtkmm/button.h>
#include <gtkmm/widget.h>

#include "one_line_tooltips.h"

namespace brivane::engine {

// What screen readers are told of the program's widgets, beyond what the toolkit tells them.

// The name screen readers give `widget`.
inline void set_reader_name(Gtk::Widget& widget, const Glib::ustring& name) {
  Glib::Value<Glib::ustring> label;
  label.init(Glib::Value<Glib::ustring>::value_type());
  label.set(name);
  widget.update_property(Gtk::Accessible::Property::LABEL, label);
}

// Whether screen readers are told that `widget` is there; the widget itself stays as it is.
inline void set_hidden_from_readers(Gtk::Widget& widget, bool hidden) {
  Glib::Value<bool> state;
  state.init(Glib::Value<bool>::value_type());
  state.set(hidden);
  widget.update_state(Gtk::Accessible::State::HIDDEN, state);
}

// A button that shows only an icon or a picture: its tooltip and its name to screen readers
// say what it does.
inline void name_picture_button(Gtk::Button& button, const Glib::ustring& name) {
  button.set_tooltip_text(name);
  show_tooltip_on_one_line(button);
  set_reader_name(button, name);
}

}  // namespace brivane::engine
