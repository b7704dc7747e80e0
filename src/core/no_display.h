#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// What the program says, in Japanese and then in English, when it cannot open a window:
// either no display is set at all, or the one set (DISPLAY, WAYLAND_DISPLAY: their values, none
// when unset) cannot be opened. An empty value counts as unset.
std::string no_display_message(std::optional<std::string_view> x_display,
                               std::optional<std::string_view> wayland_display);

}  // namespace brivane::core
