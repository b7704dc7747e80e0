#include "screen_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace brivane::core {

void PrintTo(const PixelBox& box, std::ostream* out) {
  *out << box.width << "x" << box.height << "+" << box.x << "+" << box.y;
}

namespace {

struct FitCase {
  const char* what;
  PixelBox wanted;
  bool scaled;
  std::vector<PixelBox> work_areas;
  int x, y;  // where the client area goes
};

// The three browser windows' client areas at 192 dpi (twice the standard layout), at 120 dpi,
// and at the standard 96 dpi.
constexpr PixelBox kMain192{8, 46, 2032, 1426};
constexpr PixelBox kResults192{260, 384, 2032, 1448};
constexpr PixelBox kTranslation192{-104, 384, 2032, 1440};
constexpr PixelBox kResults120{163, 240, 1270, 905};
constexpr PixelBox kTranslation120{-65, 240, 1270, 900};
constexpr PixelBox kResults96{130, 192, 1016, 724};

constexpr PixelBox kScreen2560{0, 0, 2560, 1600};
constexpr PixelBox kScreen1280{0, 0, 1280, 1024};

TEST(FitOnScreenTest, MovesAScaledPlaceUpAndLeftJustEnoughToFit) {
  const FitCase cases[] = {
      {"192 dpi main fits", kMain192, true, {kScreen2560}, 8, 46},
      {"192 dpi results run past the bottom", kResults192, true, {kScreen2560}, 260, 152},
      {"192 dpi translation keeps its x left of the screen",
       kTranslation192,
       true,
       {kScreen2560},
       -104,
       160},
      {"a panel along the bottom", kResults192, true, {{0, 0, 2560, 1560}}, 260, 112},
      {"a panel along the top: nothing moves down", kMain192, true, {{0, 64, 2560, 1536}}, 8, 46},
      {"a panel on the right", kResults192, true, {{0, 0, 2200, 1600}}, 168, 152},
      {"120 dpi results run past both edges", kResults120, true, {kScreen1280}, 10, 119},
      {"120 dpi translation, only past the bottom", kTranslation120, true, {kScreen1280}, -65, 124},
      {"ends exactly at the edges", {560, 174, 2000, 1426}, true, {{0, 0, 2560, 1600}}, 560, 174},
      {"one pixel past the right edge", {561, 0, 2000, 100}, true, {kScreen2560}, 560, 0},
      {"wider and taller than the screen: stays",
       kResults192,
       true,
       {{0, 0, 1920, 1080}},
       260,
       384},
      {"only taller than the screen: moves left only",
       {900, 384, 1800, 1448},
       true,
       {{0, 0, 2560, 1200}},
       760,
       384},
      {"wholly beyond the screen", {3000, 2000, 800, 600}, true, {kScreen2560}, 1760, 1000},
      {"no monitor known", kResults192, true, {}, 260, 384},
  };
  for (const auto& c : cases) {
    const auto fitted = fit_on_screen(c.wanted, c.scaled, c.work_areas);
    EXPECT_EQ(fitted, (PixelBox{c.x, c.y, c.wanted.width, c.wanted.height})) << c.what;
  }
}

TEST(FitOnScreenTest, TheStandardLayoutKeepsItsPlacesEvenPastTheEdges) {
  for (const PixelBox& screen :
       {kScreen1280, PixelBox{0, 0, 1024, 768}, PixelBox{0, 0, 800, 600}}) {
    const std::vector<PixelBox> work_areas{screen};
    EXPECT_EQ(fit_on_screen(kResults96, false, work_areas), kResults96);
    EXPECT_EQ(fit_on_screen(kResults192, false, work_areas), kResults192);
  }
}

TEST(FitOnScreenTest, FitsTheMonitorThatHoldsMostOfTheWindow) {
  // Two monitors side by side, the right one smaller and lower, and a third below the first.
  const std::vector<PixelBox> monitors{
      {0, 0, 2560, 1600}, {2560, 200, 1920, 1200}, {0, 1600, 2560, 1600}};
  const FitCase cases[] = {
      {"mostly on the left monitor", {2000, 384, 1000, 1000}, true, monitors, 1560, 384},
      {"mostly on the right monitor", {3200, 300, 1600, 1000}, true, monitors, 2880, 300},
      {"past the bottom of the lower monitor", {100, 2800, 1000, 600}, true, monitors, 100, 2600},
      {"on none: the first monitor", {-3000, -3000, 1000, 1000}, true, monitors, -3000, -3000},
  };
  for (const auto& c : cases) {
    const auto fitted = fit_on_screen(c.wanted, c.scaled, c.work_areas);
    EXPECT_EQ(fitted, (PixelBox{c.x, c.y, c.wanted.width, c.wanted.height})) << c.what;
  }
}

}  // namespace
}  // namespace brivane::core
