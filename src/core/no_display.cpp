/*
 * Builds the two-language startup error from the two display variables, naming each one that holds
 * a value, so the user sees which display failed.
 */
#include "no_display.h"

#include <utility>

namespace brivane::core {

std::string no_display_message(std::optional<std::string_view> x_display,
                               std::optional<std::string_view> wayland_display) {
  std::string displays;
  // Empty values are skipped, so DISPLAY=":0" with WAYLAND_DISPLAY="" gives "(DISPLAY=:0)", and
  // both empty gives the no-display text.
  for (const auto& [name, value] :
       {std::pair{"DISPLAY", x_display}, std::pair{"WAYLAND_DISPLAY", wayland_display}}) {
    if (value && !value->empty()) {
      displays += (displays.empty() ? "" : ", ") + std::string(name) + "=" + std::string(*value);
    }
  }
  // Nothing listed means no display was set, not one that failed to open.
  if (displays.empty()) {
    return "Brivane-Web: 表示するディスプレイが設定されていません (DISPLAY も WAYLAND_DISPLAY も"
           "ありません)。デスクトップのセッションの中で起動してください。\n"
           "Brivane-Web: no display is set (neither DISPLAY nor WAYLAND_DISPLAY). Start it "
           "inside a desktop session.\n";
  }
  return "Brivane-Web: ディスプレイを開けません (" + displays +
         ")。ディスプレイが動いていて、この利用者が接続できるか確かめてください。\n"
         "Brivane-Web: the display cannot be opened (" +
         displays + "). Check that it is running and that this user may connect to it.\n";
}

}  // namespace brivane::core
