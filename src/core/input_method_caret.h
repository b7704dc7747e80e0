#pragma once

#include <compare>
#include <optional>
#include <string_view>

#include "twip_scale.h"

// Where the input method's candidate list opens. ibus's GTK 4 module of releases 1.5.25 to
// 1.5.28 misreads the caret rectangle GTK hands it on X11, and the list opens below the whole
// window at its left edge; the rectangle handed to it is chosen so that the list opens under
// the caret all the same.
namespace brivane::core {

// A release of ibus, the desktop's input method framework.
struct IbusVersion {
  int major = 0, minor = 0, micro = 0;
  auto operator<=>(const IbusVersion&) const = default;
};

// The release of the ibus library in the file named `file_name`, without its folder: ibus
// makes 100 × minor + micro the revision in the library's file name, so
// "libibus-1.0.so.5.0.527" is 1.5.27. Nothing for any other name.
std::optional<IbusVersion> ibus_version_of_library(std::string_view file_name);

// Whether the GTK 4 module of ibus `version` misreads the caret on X11 (1.5.25 to 1.5.28; the
// first module for GTK 4, 1.5.24, misread it another way, and 1.5.29 reads it right).
bool ibus_misreads_caret_on_x11(const IbusVersion& version);

// An X window as the X server tells it, in device pixels: its top-left corner on the screen and
// inside its parent (a window manager's frame, or the screen itself when there is none), and
// its height.
struct XWindowPlace {
  int root_x = 0, root_y = 0;
  int parent_x = 0, parent_y = 0;
  int height = 0;
};

// The rectangle to hand the misreading module for a text caret at `caret` in the window's
// surface, in logical pixels, on a window of scale factor `scale` placed at `window`.
//
// The module takes the rectangle it is given as lying in the window (it lies in the text
// widget), moves it by the window's corner on the screen less its corner in its parent, adds
// 32 to its y, makes its height the window's whole height in device pixels, and multiplies
// all by the scale factor. The candidate list opens at the left and under the bottom of what
// it sends, so the rectangle returned makes those the caret's left and bottom, to within a
// device pixel under a scale factor (never above the caret's bottom). Its size is the caret's.
PixelBox caret_for_misreading_ibus(const PixelBox& caret, int scale, const XWindowPlace& window);

}  // namespace brivane::core
