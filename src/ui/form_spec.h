#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace brivane::ui {

// Positions and sizes are in twips: 1/1440 inch, 15 to the pixel at the standard 96 dots per
// inch. A window turns them into pixels at the user's font resolution (core::TwipScale).
inline constexpr int kTwipsPerPixel = 15;
// Pixels at the standard resolution.
constexpr int to_pixels(int twips) {
  return twips / kTwipsPerPixel;
}

enum class ControlKind {
  PictureButton,  // push button whose face is a picture, no caption
  TextBox,        // single-line entry
  Label,          // caption on the window surface, behind every other control
  OptionButton,   // one exclusive group per window
  Browser,        // the page engine's view
  Image,          // still picture
};

enum class FontRole {
  Default,         // the desktop's user-interface font
  AddressBox,      // "ＭＳ Ｐゴシック" 14.25 pt
  PopCaption,      // "HG創英角ﾎﾟｯﾌﾟ体" 14.25 pt
  PopInstruction,  // "HG創英角ﾎﾟｯﾌﾟ体" 12 pt
};

enum class Picture {
  None,
  Back,
  Forward,
  Go,
  Stop,
  Refresh,
  Home,
  Translate,
  HomeSettings,
  Search,
  Dictionary,
  Save,
  Title,
};

// Labels lie behind every other control, whatever their order among themselves.
inline constexpr int kBehindEverything = 1000;
// Labels and images hold a focus position in some tables but never take the focus.
inline constexpr int kNoFocus = -1;

struct ControlSpec {
  std::string_view name;
  ControlKind kind;
  std::string_view text;  // caption or initial text
  int left, top, width, height;
  int tab;    // position in the keyboard focus order, 0 first
  int stack;  // where controls overlap, the lower rank lies in front
  FontRole font = FontRole::Default;
  Picture picture = Picture::None;
};

struct TwipPoint {
  int x, y;
};

// The name a screen reader gives a control whose caption does not say what it is for: a text
// box, named after what is typed into it and the caption beside it.
struct ReaderName {
  std::string_view control;
  std::string_view name;
};

struct FormSpec {
  std::string_view name;
  std::string_view caption;
  int client_width, client_height;
  // Screen position of the client area's top-left corner; none: the system places the window.
  std::optional<TwipPoint> position;
  std::span<const ControlSpec> controls;
  std::span<const ReaderName> reader_names;
  // Controls kept out of sight by place and stacking only, which hold values for the window's
  // own use; screen readers are told they are not there.
  std::span<const std::string_view> holders;

  const ControlSpec* find(std::string_view control) const {
    for (const auto& row : controls) {
      if (row.name == control) {
        return &row;
      }
    }
    return nullptr;
  }
};

const FormSpec& main_form();         // Form1
const FormSpec& results_form();      // Form2
const FormSpec& settings_form();     // Form3
const FormSpec& translation_form();  // Form4

}  // namespace brivane::ui
