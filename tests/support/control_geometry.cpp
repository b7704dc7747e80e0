// Writes the windows' geometry at the standard 96 dpi as JSON to the file named on the command
// line, from the control tables the program builds its windows from: each window's client size
// and place, and the box of every control in its client area. The build writes it beside the
// program (control_geometry.json), where the end-to-end tests and the benchmarks read where
// the windows and their controls are.
//
//   {"Form1": {"client": [w, h], "place": [x, y] or null,
//              "controls": {"Command1": {"kind": "PictureButton", "box": [x, y, w, h]}, ...}},
//    ...}
#include <fstream>
#include <iostream>
#include <string_view>

#include "form_spec.h"

namespace {

using brivane::ui::ControlKind;
using brivane::ui::to_pixels;

std::string_view kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::PictureButton:
      return "PictureButton";
    case ControlKind::TextBox:
      return "TextBox";
    case ControlKind::Label:
      return "Label";
    case ControlKind::OptionButton:
      return "OptionButton";
    case ControlKind::Browser:
      return "Browser";
    case ControlKind::Image:
      return "Image";
  }
  return "Unknown";
}

void print_form(std::ostream& out, const brivane::ui::FormSpec& form) {
  out << "  \"" << form.name << "\": {\n    \"client\": [" << to_pixels(form.client_width) << ", "
      << to_pixels(form.client_height) << "],\n    \"place\": ";
  if (form.position) {
    out << "[" << to_pixels(form.position->x) << ", " << to_pixels(form.position->y) << "]";
  } else {
    out << "null";
  }
  out << ",\n    \"controls\": {";
  const char* separator = "\n";
  for (const auto& row : form.controls) {
    out << separator << "      \"" << row.name << "\": {\"kind\": \"" << kind_name(row.kind)
        << "\", \"box\": [" << to_pixels(row.left) << ", " << to_pixels(row.top) << ", "
        << to_pixels(row.width) << ", " << to_pixels(row.height) << "]}";
    separator = ",\n";
  }
  out << "\n    }\n  }";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE\n";
    return 2;
  }
  std::ofstream out(argv[1]);
  const brivane::ui::FormSpec* forms[] = {&brivane::ui::main_form(), &brivane::ui::results_form(),
                                          &brivane::ui::settings_form(),
                                          &brivane::ui::translation_form()};
  out << "{\n";
  const char* separator = "";
  for (const auto* form : forms) {
    out << separator;
    print_form(out, *form);
    separator = ",\n";
  }
  out << "\n}\n";
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
