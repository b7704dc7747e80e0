/*
 * Keeps one fixed row of traits for each browser window kind (its form, Go rule and flags) and
 * looks a row up by that kind.
 */
#include "browser/browser_traits.h"

#include <array>
#include <stdexcept>

namespace brivane::browser {
namespace {

using app::WindowKind;

// clang-format off
constexpr std::array kBrowserTraits{
  //            kind              form                         go                             load   in place  Label1
  BrowserTraits{WindowKind::Form1, forms::main_form,        GoRule::AsTyped,               true,  false,    false},
  BrowserTraits{WindowKind::Form2, forms::results_form,     GoRule::WebPrefixUnlessScheme, false, false,    false},
  BrowserTraits{WindowKind::Form4, forms::translation_form, GoRule::None,                  true,  true,     true},
};
// clang-format on

}  // namespace

// Scans the three rows in order; the returned reference stays valid for the whole run, since the
// table has static storage.
const BrowserTraits& browser_traits(WindowKind kind) {
  for (const auto& traits : kBrowserTraits) {
    if (traits.kind == kind) {
      return traits;
    }
  }
  // Any kind without a row in the table ends here.
  throw std::invalid_argument("not a browser window");
}

}  // namespace brivane::browser
