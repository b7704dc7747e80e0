#pragma once

#include <gtkmm/button.h>
#include <gtkmm/widget.h>

#include "forms/form_spec.h"

namespace brivane::forms {

// Installs the program's style sheet on the default display: exact control boxes (no theme
// minimums, padding or margins) and the font lists of the font roles. Safe to call again.
void install_form_style();

// Gives a control the font of its role.
void apply_font(Gtk::Widget& control, FontRole font);

// Tooltip and accessible name of a picture button, from what its picture shows.
void describe_picture_button(Gtk::Button& button, Picture picture);

}  // namespace brivane::forms
