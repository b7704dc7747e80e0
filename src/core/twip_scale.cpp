#include "twip_scale.h"

#include <algorithm>
#include <cstdint>

namespace brivane::core {

TwipScale TwipScale::from_font_resolution(int dpi_1024ths) {
  return TwipScale(std::max(dpi_1024ths, kStandardDpi * 1024));
}

int TwipScale::pixels(int twips) const {
  // twips * dpi / 1440 + 1/2, rounded down, in whole numbers: no floating-point error can move
  // an edge that lies exactly on a half pixel.
  constexpr std::int64_t kPerPixel = std::int64_t{kTwipsPerInch} * 1024;
  const std::int64_t doubled = 2 * std::int64_t{twips} * dpi_1024ths_ + kPerPixel;
  const std::int64_t divisor = 2 * kPerPixel;
  std::int64_t whole = doubled / divisor;
  if (doubled % divisor < 0) {
    --whole;
  }
  return static_cast<int>(whole);
}

PixelBox TwipScale::box(int left, int top, int width, int height) const {
  const int x = pixels(left);
  const int y = pixels(top);
  return {x, y, pixels(left + width) - x, pixels(top + height) - y};
}

}  // namespace brivane::core
