#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// What the Go button and Enter in a window's address box do with the typed text.
enum class GoRule {
  None,        // the window has no Go button and Enter in its address box does nothing
  WebAddress,  // the text is loaded as a web address (see address_to_load)
};

// The address a window loads for text typed into its address box (or read from the home page
// file), or nothing when it loads nothing. The page engine does no fix-up of its own, so a bare
// host ("www.yahoo.co.jp/", "localhost:8080/x") gets "http://" in front. Surrounding spaces,
// tabs, CR and LF are dropped; nothing left means the blank page "about:blank". Text that
// starts with a scheme ("https:", "about:", "file:") is kept as it is, except when a digit
// follows the colon: that is a host with a port. A "javascript:" address is never loaded: run
// from the address box it would act inside the page being read, with that page's cookies.
// In an http or https address, an international host name becomes its ASCII form and any
// other non-ASCII text is escaped as UTF-8, as the engine would send it; so an address shown
// in its readable form (see readable_address) loads the same page, whatever the engine's
// version.
std::optional<std::string> address_to_load(std::string_view typed, GoRule rule);

}  // namespace brivane::core
