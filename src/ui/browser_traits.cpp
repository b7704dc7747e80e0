/*
 * Keeps the behaviour in which the three browser window kinds differ in one constant table, one
 * row per kind, and finds a kind's row by scanning it in order.
 */
#include "browser_traits.h"

#include <array>
#include <stdexcept>

namespace brivane::ui {
namespace {

using core::GoRule;
using core::WindowKind;

// clang-format off
constexpr std::array kBrowserTraits{
  //            kind                      form              go                  load   home   in place  blank area
  BrowserTraits{WindowKind::Main,        main_form,        GoRule::WebAddress, true,  true,  false,    false},
  BrowserTraits{WindowKind::Results,     results_form,     GoRule::WebAddress, false, true,  false,    false},
  BrowserTraits{WindowKind::Translation, translation_form, GoRule::None,       true,  false, true,     true},
};
// clang-format on

}  // namespace

const BrowserTraits& browser_traits(core::WindowKind kind) {
  for (const auto& traits : kBrowserTraits) {
    if (traits.kind == kind) {
      return traits;
    }
  }
  // A kind with no row in the table ends here; callers get no fallback traits.
  throw std::invalid_argument("not a browser window");
}

}  // namespace brivane::ui
