#include "no_display.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {
namespace {

using testing::HasSubstr;
using testing::Not;

struct DisplayCase {
  const char* what;
  std::optional<std::string_view> x_display, wayland_display;
  bool set;
  const char* named;  // how the message names the displays it could not open
};

TEST(NoDisplayMessageTest, TellsADisplayNotSetApartFromOneThatCannotBeOpened) {
  const DisplayCase cases[] = {
      {"neither set", std::nullopt, std::nullopt, false, ""},
      {"both empty", "", "", false, ""},
      {"X display", ":4711", std::nullopt, true, "(DISPLAY=:4711)"},
      {"X display, Wayland empty", ":4711", "", true, "(DISPLAY=:4711)"},
      {"Wayland display", std::nullopt, "wayland-9", true, "(WAYLAND_DISPLAY=wayland-9)"},
      {"both", ":4711", "wayland-9", true, "(DISPLAY=:4711, WAYLAND_DISPLAY=wayland-9)"},
  };
  for (const auto& c : cases) {
    const std::string message = no_display_message(c.x_display, c.wayland_display);
    if (c.set) {
      EXPECT_THAT(message, HasSubstr("ディスプレイを開けません " + std::string(c.named))) << c.what;
      EXPECT_THAT(message, HasSubstr("the display cannot be opened " + std::string(c.named)))
          << c.what;
      EXPECT_THAT(message, Not(HasSubstr("not set"))) << c.what;
    } else {
      EXPECT_THAT(message, HasSubstr("表示するディスプレイが設定されていません")) << c.what;
      EXPECT_THAT(message, HasSubstr("no display is set")) << c.what;
      EXPECT_THAT(message, Not(HasSubstr("cannot be opened"))) << c.what;
    }
    // One line in each language, each named after the program.
    EXPECT_EQ(message.rfind("Brivane-Web: ", 0), 0u) << c.what;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << c.what;
    EXPECT_EQ(message.back(), '\n') << c.what;
  }
}

}  // namespace
}  // namespace brivane::core
