#pragma once

namespace brivane::core {

// Page zoom in the steps the common browsers use, from 30 % to 300 %.
inline constexpr double kZoomSteps[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1,
                                        1.2, 1.33, 1.5,  1.7, 2.0, 2.4, 3.0};

// The next step up (`steps` > 0) or down (< 0) from `current`, which need not be a step itself;
// the smallest and the largest step are kept at the ends.
double zoom_step(double current, int steps);

}  // namespace brivane::core
