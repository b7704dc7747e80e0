/*
 * Moves a zoom level along kZoomSteps one step per unit of `steps`, and stops at the table's ends.
 */
#include "zoom_steps.h"

#include <algorithm>
#include <iterator>

namespace brivane::core {

double zoom_step(double current, int steps) {
  // Levels within 0.005 of a step count as that step: going up from 0.998 skips 1.0 and gives 1.1.
  constexpr double kSame = 0.005;
  const auto first = std::begin(kZoomSteps);
  const auto last = std::end(kZoomSteps);
  // The nearest step in the asked direction that differs from the current level.
  for (; steps > 0; --steps) {
    const auto above =
        std::find_if(first, last, [&](double step) { return step > current + kSame; });
    current = above != last ? *above : *(last - 1);
  }
  for (; steps < 0; ++steps) {
    const auto below =
        std::find_if(std::make_reverse_iterator(last), std::make_reverse_iterator(first),
                     [&](double step) { return step < current - kSame; });
    current = below != std::make_reverse_iterator(first) ? *below : *first;
  }
  return current;
}

}  // namespace brivane::core
