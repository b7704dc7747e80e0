#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// An http or https address cut where its host begins and ends, as web addresses are read: the
// part after "//" up to the first "/", "\", "?" or "#" holds the user info, the host and the
// port, and the host follows the last "@" in it. The three parts, joined, give the address.
struct WebAddressParts {
  std::string_view head;  // the scheme, "//", and any user info with its "@"
  std::string_view host;  // a name, an IPv4 address, or an IPv6 address in brackets
  std::string_view tail;  // any ":port", then the path, query and fragment
};

// None for an address that does not start with "http://" or "https://" (in any case).
std::optional<WebAddressParts> split_web_address(std::string_view address);

// International host names in both directions (IDNA as in UTS #46, nontransitional, with the
// STD3, bidi and joiner checks), both with the same options so that a name turned into
// Unicode turns back into the same ASCII. None when the name breaks those rules or is longer
// than any DNS name, which also keeps the quadratic Punycode steps short.
std::optional<std::string> host_to_unicode(std::string_view host);
std::optional<std::string> host_to_ascii(std::string_view host);

}  // namespace brivane::core
