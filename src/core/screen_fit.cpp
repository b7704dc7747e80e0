#include "screen_fit.h"

#include <algorithm>
#include <cstdint>

namespace brivane::core {
namespace {

std::int64_t shared_area(const PixelBox& a, const PixelBox& b) {
  const std::int64_t width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const std::int64_t height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// The start of a stretch of `length` that begins at `start` at the latest and ends within an
// area from `area_start` of `area_length`, if it fits there at all.
int pulled_back(int start, int length, int area_start, int area_length) {
  const int latest = area_start + area_length - length;
  return length <= area_length && start > latest ? latest : start;
}

}  // namespace

PixelBox fit_on_screen(const PixelBox& wanted, bool scaled, std::span<const PixelBox> work_areas) {
  if (!scaled || work_areas.empty()) {
    return wanted;
  }
  const auto monitor = std::max_element(work_areas.begin(), work_areas.end(),
                                        [&](const PixelBox& a, const PixelBox& b) {
                                          return shared_area(wanted, a) < shared_area(wanted, b);
                                        });
  PixelBox fitted = wanted;
  fitted.x = pulled_back(wanted.x, wanted.width, monitor->x, monitor->width);
  fitted.y = pulled_back(wanted.y, wanted.height, monitor->y, monitor->height);
  return fitted;
}

}  // namespace brivane::core
