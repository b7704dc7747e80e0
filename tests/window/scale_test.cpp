// The windows on a screen with a scale factor of 2: every window lies where it would at scale 1,
// counted in logical pixels, so the X server sees every place and size doubled (a doubled place
// that would run past the bottom of a screen the window fits moves up), and pictures are drawn
// from their files of twice the pixels, one picture pixel to each device pixel. Run on the
// 1280 x 1024 test screen, and on a 2560 x 1600 one (see CMakeLists.txt).

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "form_spec.h"
#include "support/main_loop.h"
#include "support/picture_faces.h"
#include "support/window_test.h"
#include "support/x_screen.h"

namespace brivane {
namespace {

using core::WindowKind;
using ui::to_pixels;

// GDK reads the scale factor once, when the display opens: before any test runs.
[[maybe_unused]] const bool kAtScaleTwo = g_setenv("GDK_SCALE", "2", TRUE);

class ScaleTest : public testing::WindowTest {
 protected:
  // The window of `kind`, on the screen with no other window over it.
  ui::FormWindow& alone(WindowKind kind) {
    open_windows();
    return shown_at_scale_two(kind);
  }

  ui::FormWindow& shown_at_scale_two(WindowKind kind) {
    auto& window = shown(kind);
    EXPECT_EQ(window.get_scale_factor(), 2) << "GDK_SCALE=2 did not reach the display";
    return window;
  }
};

TEST_F(ScaleTest, WindowsLieTwiceAsFarFromTheCornerInDevicePixels) {
  struct Place {
    WindowKind kind;
    int x, y;
  };
  // On the 1280 x 1024 test screen (640 x 512 logical pixels) no window fits, so none moves. On
  // a 2560 x 1600 screen, results and translation would run past the bottom and move up just
  // enough.
  const std::map<std::pair<int, int>, std::vector<Place>> places{
      {{1280, 1024},
       {{WindowKind::Main, 8, 46},
        {WindowKind::Results, 260, 384},
        {WindowKind::Translation, -104, 384}}},
      {{2560, 1600},
       {{WindowKind::Main, 8, 46},
        {WindowKind::Results, 260, 152},
        {WindowKind::Translation, -104, 160}}}};
  const auto root = testing::screen_size();
  const auto on_this_screen = places.find(root);
  ASSERT_NE(on_this_screen, places.end())
      << "run on a 1280 x 1024 or a 2560 x 1600 screen, not " << root.first << " x " << root.second;
  for (const auto& [kind, x, y] : on_this_screen->second) {
    const auto screen = testing::client_area_on_screen(shown_at_scale_two(kind));
    EXPECT_EQ(screen.get_x(), x) << core::window_kind_name(kind);
    EXPECT_EQ(screen.get_y(), y) << core::window_kind_name(kind);
  }
}

TEST_F(ScaleTest, AWindowKeepsItsLogicalSize) {
  // The settings dialog fits the test screen (1280 x 1024, 640 x 512 logical pixels) whole.
  auto& dialog = shown_at_scale_two(WindowKind::HomeSettings);
  const auto& form = dialog.controls().form();
  EXPECT_EQ(dialog.get_width(), to_pixels(form.client_width));
  EXPECT_EQ(dialog.get_height(), to_pixels(form.client_height));
  const auto screen = testing::client_area_on_screen(dialog);
  EXPECT_EQ(screen.get_width(), 2 * to_pixels(form.client_width));
  EXPECT_EQ(screen.get_height(), 2 * to_pixels(form.client_height));
}

TEST_F(ScaleTest, PicturesAreTheirTwiceAsLargeFilesDrawnPixelForPixel) {
  // Controls no other control overlaps, inside what the test screen shows of their windows.
  const struct {
    WindowKind kind;
    const char* control;
    const char* file;
  } pictures[] = {{WindowKind::Main, "Command6", "home@2x.jpg"},
                  {WindowKind::Main, "Command8", "home-settings@2x.jpg"},
                  {WindowKind::HomeSettings, "Command1", "save@2x.jpg"},
                  {WindowKind::HomeSettings, "Image1", "title@2x.jpg"}};
  for (const auto& [kind, control, file] : pictures) {
    auto& window = alone(kind);
    auto& face = testing::picture_face(window.controls().widget(control));
    const auto texture = face.texture();
    const auto twice =
        Gdk::Texture::create_from_resource("/org/brivane/Web/pictures/" + std::string(file));
    EXPECT_EQ(testing::texture_pixels(texture), testing::texture_pixels(twice)) << control;
    // A 2x picture scaled up from the 1x one would be soft; this one lies pixel for pixel.
    EXPECT_TRUE(testing::run_until([&] { return testing::misdrawn_pixels(window, face) == 0; },
                                   std::chrono::seconds(5)))
        << control << ": " << testing::misdrawn_pixels(window, face) << " pixels differ";
  }
}

}  // namespace
}  // namespace brivane
