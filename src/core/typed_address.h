#pragma once

#include <string>
#include <string_view>

namespace brivane::core {

// Turns an address as the user typed it into what the page engine loads. The engine does no
// fix-up of its own, so a bare host ("www.yahoo.co.jp/", "localhost:8080/x") needs "http://"
// in front. Surrounding spaces, tabs, CR and LF are dropped; nothing left means the blank page
// "about:blank". Text that starts with a scheme ("https:", "about:", "file:") is kept as it
// is, except when a digit follows the colon: that is a host with a port. Non-ASCII text is
// passed through unencoded; the engine encodes it.
std::string web_address_from_typed(std::string_view text);

// True when `text` starts with a scheme and its colon ("https:", "about:"), not with a host and
// a port ("localhost:8080").
bool has_scheme(std::string_view text);

}  // namespace brivane::core
