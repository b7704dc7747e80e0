#pragma once

#include <gtkmm/button.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "form_spec.h"

namespace brivane::ui {

// Installs the look of the windows on the default display: the compiled-in pictures, the
// program icon, and the style sheet with exact control boxes (no theme
// minimums, padding or margins) and the font lists of the font roles. The icon theme starts
// loading on a worker thread, so that the first window shows without waiting for it. Safe to
// call again.
void install_form_style();

// Gives a control of the program's windows the look of the style sheet, which touches no
// other widget (a page's own dialogs, for one).
void mark_as_control(Gtk::Widget& control);

// Window texts are kept as UTF-8 string views; the toolkit takes them as ustrings.
inline Glib::ustring to_ustring(std::string_view text) {
  return Glib::ustring(std::string(text));
}

// Gives a control the font of its role.
void apply_font(Gtk::Widget& control, FontRole font);

// Tooltip and accessible name of a picture button, from what its picture shows.
void describe_picture_button(Gtk::Button& button, Picture picture);

}  // namespace brivane::ui
