#pragma once

#include <string>
#include <string_view>

namespace brivane::core {

// An address as the page engine gives it (host names in ASCII, UTF-8 in the path escaped) in
// the form people write it, wherever that cannot mislead:
// - A host with international labels ("xn--zck9awe6d.jp") is shown in Unicode ("ニュース.jp")
//   when every label passes ICU's spoof checks and none looks like an ASCII name or holds
//   right-to-left text or a Japanese character that reads as "/" or "-" beside other
//   writing; otherwise the whole host stays as it is.
// - Escaped UTF-8 in the path, query and fragment is decoded, a whole character at a time,
//   when the character is printable, not ASCII, not a space, a control, a format or
//   invisible character, and not right-to-left. ASCII escapes ("%2F", "%25", "%20", "%3D")
//   and bytes that are no valid UTF-8 stay escaped, so decoding never changes how the address
//   splits into its parts.
// The scheme, user info and port are kept as they are, and anything but an http or https
// address is returned unchanged. address_to_load turns the result back into the same address
// (with escapes in upper case), so what is shown reaches the same page.
std::string readable_address(std::string_view address);

// A host name (as an address holds it, in ASCII) in the form readable_address shows it.
std::string readable_host(std::string_view host);

}  // namespace brivane::core
