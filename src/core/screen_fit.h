#pragma once

#include <span>

#include "twip_scale.h"

namespace brivane::core {

// Where a window's client area opens. `wanted` is its place and size in logical pixels;
// `scaled` tells whether both have grown beyond the standard layout (a font resolution above
// 96 dpi, or a scale factor above 1). `work_areas` are the monitors' work areas (each monitor
// less the panels on it), in the same pixels.
//
// A scaled place whose client area would run past the right or the bottom edge of its
// monitor's work area moves left or up just enough to end at that edge, in each direction in
// which the client area fits the work area at all; nothing ever moves right or down, so a place
// left of or above the work area stays. The standard layout's places, and places that fit,
// stay exactly as they are. The monitor is the one whose work area holds most of the client
// area; with none, the first one.
PixelBox fit_on_screen(const PixelBox& wanted, bool scaled, std::span<const PixelBox> work_areas);

}  // namespace brivane::core
