#pragma once

#include <gio/gio.h>

#include <string>

#include "translation_address.h"

namespace brivane::core {

// Why a page could not be loaded, as the program's own error page tells it.
enum class LoadFailure {
  ConnectionRefused,  // nothing listens at the address's host and port
  HostNotFound,       // the host's name resolves to nothing
  BadAddress,         // the address is not one a page can have
  SchemeNotShown,     // the engine shows no pages of this scheme ("ftp:", "mailto:")
  BlockedPort,        // the port belongs to another protocol, and pages may not use it
  FileNotFound,       // a file: address names no file
  Other,              // anything else the network reported
};

// The crash notice and the load error pages name the address they stand for and, when it is a
// web address (http, https, about), link to it for another try. Other addresses get no link, so
// the page never offers one that runs script.

// The notice page shown when the page at `address` crashed again right after being reloaded.
std::string crash_notice_page(const std::string& address);

// The error page shown in place of `address` when loading it failed for `failure`.
std::string load_failure_page(LoadFailure failure, const std::string& address);

// The error page shown in place of `address` when its server's certificate did not check out:
// it names the host and each problem in `problems`, and offers no way to go on to the page.
std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems);

// The page shown in place of the page at `address` when the user stopped it because it no
// longer answered: it says so and links to the address for another try.
std::string stopped_page_notice(const std::string& address);

// The line of notice over the page when no program of the desktop's opened `address`, a link
// for another program ("mailto:" ...): it names the kind of link and the address as people
// write it. Plain text, not markup.
std::string link_not_opened_notice(const std::string& address);

// The page the translation window shows instead of a translation when the translate button
// did not send `address` to the translation service: it says why and names the address.
std::string translation_refused_page(const std::string& address, TranslationRefusal refusal);

}  // namespace brivane::core
