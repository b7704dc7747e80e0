// Where the browser windows open on screens of two sizes, at the standard 96 dpi and at larger
// font resolutions. At 96 dpi every window keeps its place exactly, even where it runs past the
// screen; a larger place that would run past the right or bottom edge moves left and up just
// enough, where the window fits at all; the translation window's place left of the screen stays.
// Run on the 1280 x 1024 test screen, and on a 2560 x 1600 one (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/window_test.h"
#include "support/x_screen.h"

namespace brivane {
namespace {

using core::WindowKind;

struct Place {
  WindowKind kind;
  int x, y;
};

// Client-area places by screen size and font resolution, in the X server's pixels.
using Screen = std::pair<int, int>;
const std::map<Screen, std::map<int, std::vector<Place>>> kPlaces{
    {{1280, 1024},
     {{96,
       {{WindowKind::Main, 4, 23},
        {WindowKind::Results, 130, 192},
        {WindowKind::Translation, -52, 192}}},
      // Results and translation would end 121 and 116 pixels below the screen, results also
      // 153 pixels right of it.
      {120,
       {{WindowKind::Main, 5, 29},
        {WindowKind::Results, 10, 119},
        {WindowKind::Translation, -65, 124}}},
      // Wider than the screen: no place would hold them, so none changes.
      {144,
       {{WindowKind::Main, 6, 35},
        {WindowKind::Results, 195, 288},
        {WindowKind::Translation, -78, 288}}},
      {192,
       {{WindowKind::Main, 8, 46},
        {WindowKind::Results, 260, 384},
        {WindowKind::Translation, -104, 384}}}}},
    {{2560, 1600},
     {{96,
       {{WindowKind::Main, 4, 23},
        {WindowKind::Results, 130, 192},
        {WindowKind::Translation, -52, 192}}},
      // Results and translation would end 232 and 224 pixels below the screen.
      {192,
       {{WindowKind::Main, 8, 46},
        {WindowKind::Results, 260, 152},
        {WindowKind::Translation, -104, 160}}}}},
};

class PlacementTest : public testing::WindowTest {
 protected:
  // The window of `kind`, the only one on screen, made at a font resolution of `dpi`.
  ui::FormWindow& alone_at(WindowKind kind, int dpi) {
    open_windows_at(dpi);
    return shown(kind);
  }
};

TEST_F(PlacementTest, EachWindowOpensAtItsPlaceForTheScreenAndResolution) {
  const Screen screen = testing::screen_size();
  const auto places = kPlaces.find(screen);
  ASSERT_NE(places, kPlaces.end()) << "run on a 1280 x 1024 or a 2560 x 1600 screen, not "
                                   << screen.first << " x " << screen.second;
  for (const auto& [dpi, windows_at_dpi] : places->second) {
    for (const auto& [kind, x, y] : windows_at_dpi) {
      const auto area = testing::client_area_on_screen(alone_at(kind, dpi));
      const std::string what =
          std::string(core::window_kind_name(kind)) + " at " + std::to_string(dpi) + " dpi";
      EXPECT_EQ(area.get_x(), x) << what;
      EXPECT_EQ(area.get_y(), y) << what;
    }
  }
}

TEST_F(PlacementTest, OnALargeScreenEveryWindowEndsOnItAtTwiceTheResolution) {
  const Screen screen = testing::screen_size();
  if (screen.first < 2560 || screen.second < 1600) {
    GTEST_SKIP() << "needs a screen of 2560 x 1600; this one is " << screen.first << " x "
                 << screen.second;
  }
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    auto& window = alone_at(kind, 192);
    const auto area = testing::client_area_on_screen(window);
    const std::string what(core::window_kind_name(kind));
    // The whole client area, at its full size, up to the right and bottom edges; only the
    // translation window starts left of the screen, where it is defined to.
    EXPECT_EQ(area.get_width(),
              window.controls().scale().pixels(window.controls().form().client_width))
        << what;
    EXPECT_EQ(area.get_height(),
              window.controls().scale().pixels(window.controls().form().client_height))
        << what;
    EXPECT_LE(area.get_x() + area.get_width(), screen.first) << what;
    EXPECT_LE(area.get_y() + area.get_height(), screen.second) << what;
    EXPECT_GE(area.get_y(), 0) << what;
    EXPECT_GE(area.get_x(), kind == WindowKind::Translation ? -104 : 0) << what;
  }
}

}  // namespace
}  // namespace brivane
