#pragma once

#include <gio/gio.h>

#include <string>

namespace brivane::core {

// The notice page shown when the page at `address` crashed again right after being reloaded:
// it names the address and links to it for another try.
std::string crash_notice_page(const std::string& address);

// The error page shown in place of `address` when its server's certificate did not check out:
// it names the host and each problem in `problems`, and offers no way to go on to the page.
std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems);

// The page shown in place of the page at `address` when the user stopped it because it no
// longer answered: it says so and links to the address for another try.
std::string stopped_page_notice(const std::string& address);

}  // namespace brivane::core
