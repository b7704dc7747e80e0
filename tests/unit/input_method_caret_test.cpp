#include "input_method_caret.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace brivane::core {

void PrintTo(const IbusVersion& version, std::ostream* out) {
  *out << version.major << "." << version.minor << "." << version.micro;
}

namespace {

// What ibus 1.5.27's GTK 4 module sends the candidate panel on X11 for the rectangle `handed`
// (client/gtk2/ibusimcontext.c, _set_cursor_location_internal, as built with Wayland support as
// distributions build it): y + 32, width 50, height the window's; then the X11 part moves it by
// the window's corner on the screen less its corner in its parent, sets width 50 and the
// window's height again, and all is multiplied by the scale factor. The panel opens the list at
// (x, y + height).
PixelBox sent_by_module(const PixelBox& handed, int scale, const XWindowPlace& window) {
  PixelBox area = handed;
  area.y += 32;
  area.x = window.root_x - window.parent_x + area.x;
  area.y = window.root_y - window.parent_y + area.y;
  area.width = 50;
  area.height = window.height;
  return {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
}

struct Window {
  const char* what;
  XWindowPlace place;
  int scale;
};

// Windows as the X server places them, in device pixels: without a window manager a window's
// parent is the screen, so its corner there is its corner on the screen; a window manager's
// frame holds it below a title bar.
const Window kWindows[] = {
    {"main window, no window manager", {4, 23, 4, 23, 713}, 1},
    {"main window in a frame", {4, 23, 0, 20, 713}, 1},
    {"results window at 120 dpi", {163, 240, 163, 240, 905}, 1},
    {"translation window partly left of the screen", {-65, 240, -65, 240, 900}, 1},
    {"settings dialog in a frame with a border", {415, 330, 2, 24, 327}, 1},
    {"main window at scale 2", {8, 46, 8, 46, 1426}, 2},
    {"results window at scale 2, odd corner", {261, 385, 261, 385, 1448}, 2},
    {"translation window at scale 2 left of the screen", {-105, 384, -105, 384, 1440}, 2},
    {"framed window at scale 2", {9, 47, 3, 45, 1426}, 2},
    {"window at scale 3", {10, 11, 10, 11, 900}, 3},
};

// Carets in the window's surface, in logical pixels: the address box, the Yahoo box, a field
// far down a page, one at the corner.
const PixelBox kCarets[] = {
    {600, 24, 0, 29}, {8, 216, 0, 25}, {140, 600, 1, 18}, {0, 0, 0, 16}, {905, 700, 2, 13}};

TEST(InputMethodCaretTest, TheModuleSendsTheCaretsLeftAndBottom) {
  for (const auto& window : kWindows) {
    for (const auto& caret : kCarets) {
      const int s = window.scale;
      const auto handed = caret_for_misreading_ibus(caret, s, window.place);
      const auto sent = sent_by_module(handed, s, window.place);
      const int left = window.place.root_x + s * caret.x;
      const int bottom = window.place.root_y + s * (caret.y + caret.height);
      SCOPED_TRACE(std::string(window.what) + ", caret at " + std::to_string(caret.x) + "," +
                   std::to_string(caret.y));
      // Exact at scale 1; under a scale factor the module can only send multiples of it.
      EXPECT_LE(sent.x, left);
      EXPECT_GT(sent.x, left - s);
      EXPECT_GE(sent.y + sent.height, bottom);
      EXPECT_LT(sent.y + sent.height, bottom + s);
      EXPECT_EQ(handed.width, caret.width);
      EXPECT_EQ(handed.height, caret.height);
    }
  }
}

TEST(InputMethodCaretTest, HandsTheRectangleThatUndoesTheModulesSteps) {
  // The Yahoo box's caret in the main window at (4, 23) without a window manager: the module
  // takes the rectangle as lying on the screen and adds 32 and the window's height to its y.
  EXPECT_EQ(caret_for_misreading_ibus({8, 216, 0, 25}, 1, {4, 23, 4, 23, 713}),
            (PixelBox{4 + 8, 23 + 241 - 32 - 713, 0, 25}));
  // In a frame at (4, 3) whose title bar is 20 pixels high: it adds the frame's corner.
  EXPECT_EQ(caret_for_misreading_ibus({8, 216, 0, 25}, 1, {4, 23, 0, 20, 713}),
            (PixelBox{4 + 8 - 4, 23 + 241 - 3 - 32 - 713, 0, 25}));
  // At scale 2 it multiplies its sum by 2: the caret's place on the screen is halved first.
  EXPECT_EQ(caret_for_misreading_ibus({8, 216, 0, 25}, 2, {8, 46, 8, 46, 1426}),
            (PixelBox{4 + 8, 23 + 241 - 32 - 1426, 0, 25}));
}

TEST(InputMethodCaretTest, ReadsTheReleaseFromTheLibrarysFileName) {
  const struct {
    const char* file_name;
    std::optional<IbusVersion> version;
  } cases[] = {
      {"libibus-1.0.so.5.0.527", IbusVersion{1, 5, 27}},
      {"libibus-1.0.so.5.0.525", IbusVersion{1, 5, 25}},
      {"libibus-1.0.so.5.0.529", IbusVersion{1, 5, 29}},
      {"libibus-1.0.so.5.0.532", IbusVersion{1, 5, 32}},
      {"libibus-1.0.so.5.0.600", IbusVersion{1, 6, 0}},
      {"libibus-2.0.so.6.1.105", IbusVersion{2, 1, 5}},
      {"libibus-1.0.so.5", std::nullopt},
      {"libibus-1.0.so", std::nullopt},
      {"libibus-1.0.so.5.0", std::nullopt},
      {"libibus-1.0.so.5.0.527.1", std::nullopt},
      {"libibus-1.0.so.5.0.5x7", std::nullopt},
      {"libibus-1.0.so.5.0.-527", std::nullopt},
      {"libibus-1.1.so.5.0.527", std::nullopt},
      {"libibus-.0.so.5.0.527", std::nullopt},
      {"libibus-1.0.dll.5.0.527", std::nullopt},
      {"libfoo-1.0.so.5.0.527", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ibus_version_of_library(c.file_name), c.version) << c.file_name;
  }
}

TEST(InputMethodCaretTest, OnlyTheReleasesThatMisreadTheCaretAreMended) {
  const struct {
    IbusVersion version;
    bool misreads;
  } cases[] = {
      {{1, 5, 24}, false}, {{1, 5, 25}, true},  {{1, 5, 26}, true},
      {{1, 5, 27}, true},  {{1, 5, 28}, true},  {{1, 5, 29}, false},
      {{1, 5, 32}, false}, {{1, 4, 27}, false}, {{2, 5, 27}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ibus_misreads_caret_on_x11(c.version), c.misreads)
        << testing::PrintToString(c.version);
  }
}

}  // namespace
}  // namespace brivane::core
