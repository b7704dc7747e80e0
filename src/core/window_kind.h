#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brivane::core {

// The four windows of the program. There is never more than one live window of a kind.
enum class WindowKind {
  Main,          // main browser window, shown at start ("Form1")
  Results,       // search results browser window ("Form2")
  HomeSettings,  // home page settings dialog ("Form3")
  Translation,   // translation browser window ("Form4")
};

inline constexpr std::array kAllWindowKinds{WindowKind::Main, WindowKind::Results,
                                            WindowKind::HomeSettings, WindowKind::Translation};

constexpr std::size_t slot_index(WindowKind kind) {
  return static_cast<std::size_t>(kind);
}

// The window's name as its control table and messages give it.
constexpr std::string_view window_kind_name(WindowKind kind) {
  constexpr std::array<std::string_view, 4> names{"Form1", "Form2", "Form3", "Form4"};
  return names[slot_index(kind)];
}

}  // namespace brivane::core
