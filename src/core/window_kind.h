#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brivane::core {

// The four windows of the program. There is never more than one live window of a kind.
enum class WindowKind {
  Form1,  // main browser window, shown at start
  Form2,  // search results browser window
  Form3,  // home page settings dialog
  Form4,  // translation browser window
};

inline constexpr std::array kAllWindowKinds{WindowKind::Form1, WindowKind::Form2, WindowKind::Form3,
                                            WindowKind::Form4};

constexpr std::size_t slot_index(WindowKind kind) {
  return static_cast<std::size_t>(kind);
}

constexpr std::string_view window_kind_name(WindowKind kind) {
  constexpr std::array<std::string_view, 4> names{"Form1", "Form2", "Form3", "Form4"};
  return names[slot_index(kind)];
}

}  // namespace brivane::core
