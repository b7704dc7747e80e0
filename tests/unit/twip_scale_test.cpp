#include "twip_scale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brivane::core {
namespace {

constexpr int k96 = 96 * 1024;
constexpr int k120 = 120 * 1024;
constexpr int k144 = 144 * 1024;
constexpr int k192 = 192 * 1024;

struct PixelCase {
  int dpi_1024ths;
  int twips;
  int pixels;
};

void PrintTo(const PixelCase& c, std::ostream* out) {
  *out << c.twips << " twips at " << c.dpi_1024ths / 1024.0 << " dpi";
}

class TwipPixelsTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TwipPixelsTest, IsTheNearestWholePixelWithHalvesGoingUp) {
  const auto& c = GetParam();
  EXPECT_EQ(TwipScale::from_font_resolution(c.dpi_1024ths).pixels(c.twips), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, TwipPixelsTest,
    ::testing::Values(
        // 15 twips to the pixel: the windows' own sizes and places.
        PixelCase{k96, 15, 1}, PixelCase{k96, 1455, 97}, PixelCase{k96, 15240, 1016},
        PixelCase{k96, 10695, 713}, PixelCase{k96, -780, -52}, PixelCase{k96, 7, 0},
        PixelCase{k96, 8, 1}, PixelCase{k96, 0, 0},
        // 12 twips to the pixel: quarters and halves of a pixel.
        PixelCase{k120, 15, 1}, PixelCase{k120, 30, 3}, PixelCase{k120, 45, 4},
        PixelCase{k120, 1455, 121}, PixelCase{k120, 15240, 1270}, PixelCase{k120, 10695, 891},
        PixelCase{k120, -780, -65}, PixelCase{k120, -30, -2}, PixelCase{k120, -45, -4},
        // 10 and 7.5 twips to the pixel.
        PixelCase{k144, 15, 2}, PixelCase{k144, 1455, 146}, PixelCase{k144, 345, 35},
        PixelCase{k192, 15, 2}, PixelCase{k192, 1455, 194}, PixelCase{k192, 10695, 1426},
        // A resolution that is not a whole number of dots per inch: 96.5 dpi.
        PixelCase{96 * 1024 + 512, 1440, 97}, PixelCase{96 * 1024 + 512, 15240, 1021},
        // Far beyond any window, without overflow.
        PixelCase{k192, 100'000'000, 13'333'333}));

TEST(TwipScaleTest, AnUnknownOrSmallResolutionKeepsTheStandardLayout) {
  for (int dpi_1024ths : {-1, 0, 1, 72 * 1024, k96 - 1}) {
    const auto scale = TwipScale::from_font_resolution(dpi_1024ths);
    EXPECT_EQ(scale, TwipScale()) << dpi_1024ths;
    EXPECT_EQ(scale.dpi_1024ths(), k96);
    EXPECT_EQ(scale.pixels(1455), 97);
  }
  EXPECT_NE(TwipScale::from_font_resolution(k96 + 1), TwipScale());
}

TEST(TwipScaleTest, BoxesThatMeetOrOverlapInTwipsDoSoInPixels) {
  const auto scale = TwipScale::from_font_resolution(k120);
  // 15 twips are 1.25 pixels: a box rounded by its own size would end one pixel before the
  // next one begins.
  const PixelBox first = scale.box(15, 15, 15, 15);
  const PixelBox second = scale.box(30, 30, 15, 15);
  EXPECT_EQ(first, (PixelBox{1, 1, 2, 2}));
  EXPECT_EQ(first.x + first.width, second.x);
  EXPECT_EQ(first.y + first.height, second.y);
  // The main window's Back and Stop buttons overlap by 15 twips: by one pixel here too.
  const PixelBox back = scale.box(240, 120, 1455, 975);
  const PixelBox stop = scale.box(1680, 120, 1575, 975);
  EXPECT_EQ(back, (PixelBox{20, 10, 121, 81}));
  EXPECT_EQ(back.x + back.width - stop.x, 1);
}

TEST(TwipScaleTest, AtTheStandardResolutionEveryBoxIsItsTwipsOverFifteen) {
  const TwipScale scale;
  EXPECT_EQ(scale.box(13680, 240, 975, 615), (PixelBox{912, 16, 65, 41}));
  EXPECT_EQ(scale.box(-780, 2880, 15240, 10800), (PixelBox{-52, 192, 1016, 720}));
}

}  // namespace
}  // namespace brivane::core
