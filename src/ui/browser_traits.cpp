#include "browser_traits.h"

#include <array>
#include <stdexcept>

namespace brivane::ui {
namespace {

using core::WindowKind;

// clang-format off
constexpr std::array kBrowserTraits{
  //            kind              form                         go                             load   in place  Label1
  BrowserTraits{core::WindowKind::Main, main_form,        GoRule::AsTyped,               true,  false,    false},
  BrowserTraits{core::WindowKind::Results, results_form,     GoRule::WebPrefixUnlessScheme, false, false,    false},
  BrowserTraits{core::WindowKind::Translation, translation_form, GoRule::None,                  true,  true,     true},
};
// clang-format on

}  // namespace

const BrowserTraits& browser_traits(core::WindowKind kind) {
  for (const auto& traits : kBrowserTraits) {
    if (traits.kind == kind) {
      return traits;
    }
  }
  throw std::invalid_argument("not a browser window");
}

}  // namespace brivane::ui
