#pragma once

#include <gio/gio.h>

#include <string>

#include "translation_address.h"

namespace brivane::core {

// The notice page shown when the page at `address` crashed again right after being reloaded:
// it names the address and links to it for another try.
std::string crash_notice_page(const std::string& address);

// The error page shown in place of `address` when its server's certificate did not check out:
// it names the host and each problem in `problems`, and offers no way to go on to the page.
std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems);

// The page the translation window shows instead of a translation when the translate button
// did not send `address` to the translation service: it says why and names the address.
std::string translation_refused_page(const std::string& address, TranslationRefusal refusal);

}  // namespace brivane::core
