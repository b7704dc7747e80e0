#include "input_method_caret.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace brivane::core {
namespace {

// What the misreading module adds to the y of every rectangle on X11.
constexpr int kAddedToY = 32;

int floor_div(int value, int divisor) {
  const int quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

int ceil_div(int value, int divisor) {
  return -floor_div(-value, divisor);
}

// `text` read whole as a number without sign.
std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<IbusVersion> ibus_version_of_library(std::string_view file_name) {
  // libibus-<major>.0.so.<interface>.<age>.<revision>
  constexpr std::string_view kPrefix = "libibus-";
  if (!file_name.starts_with(kPrefix)) {
    return std::nullopt;
  }
  file_name.remove_prefix(kPrefix.size());
  std::vector<std::string_view> parts;
  for (auto dot = file_name.find('.'); dot != std::string_view::npos; dot = file_name.find('.')) {
    parts.push_back(file_name.substr(0, dot));
    file_name.remove_prefix(dot + 1);
  }
  parts.push_back(file_name);
  if (parts.size() != 6 || parts[1] != "0" || parts[2] != "so" ||
      !std::all_of(parts.begin() + 3, parts.end(),
                   [](auto part) { return number(part).has_value(); })) {
    return std::nullopt;
  }
  const auto major = number(parts[0]);
  const auto revision = number(parts[5]);
  if (!major) {
    return std::nullopt;
  }
  return IbusVersion{*major, *revision / 100, *revision % 100};
}

bool ibus_misreads_caret_on_x11(const IbusVersion& version) {
  return version >= IbusVersion{1, 5, 25} && version <= IbusVersion{1, 5, 28};
}

PixelBox caret_for_misreading_ibus(const PixelBox& caret, int scale, const XWindowPlace& window) {
  scale = std::max(scale, 1);
  // The caret's left and bottom on the screen, in device pixels.
  const int left = window.root_x + scale * caret.x;
  const int bottom = window.root_y + scale * (caret.y + caret.height);
  // What the module adds to the rectangle's left and, with the window's height for the
  // rectangle's, to its bottom, before it multiplies by the scale factor.
  const int moved_x = window.root_x - window.parent_x;
  const int moved_y = window.root_y - window.parent_y + kAddedToY + window.height;
  return {floor_div(left, scale) - moved_x, ceil_div(bottom, scale) - moved_y, caret.width,
          caret.height};
}

}  // namespace brivane::core
