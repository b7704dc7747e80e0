/*
 * Cuts an http or https address around its host, and turns host names between Unicode and ASCII.
 * Both directions go through one ICU UTS #46 converter, opened on first use and kept until the
 * program ends, so they share its options. convert() refuses an empty or overlong name before ICU
 * sees it.
 */
#include "web_address.h"

#include <glib.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <memory>

namespace brivane::core {
namespace {

// A DNS name has at most 253 characters, 254 with its final dot. Every character of an
// international name adds at least one character to its ASCII form, and takes at most four
// bytes of UTF-8.
constexpr std::size_t kLongestAsciiName = 254;
// The most bytes host_to_ascii accepts: 4 × 254 = 1016.
constexpr std::size_t kLongestUnicodeName = 4 * kLongestAsciiName;

bool starts_with_ignoring_case(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         g_ascii_strncasecmp(text.data(), start.data(), start.size()) == 0;
}

const UIDNA* international_names() {
  struct Close {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
  };
  // Built once, even when two threads reach it first at the same time. If opening fails it stays
  // null, and every conversion gives none.
  static const std::unique_ptr<UIDNA, Close> idna([] {
    UErrorCode status = U_ZERO_ERROR;
    return uidna_openUTS46(UIDNA_USE_STD3_RULES | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                               UIDNA_CHECK_CONTEXTO | UIDNA_NONTRANSITIONAL_TO_ASCII |
                               UIDNA_NONTRANSITIONAL_TO_UNICODE,
                           &status);
  }());
  return idna.get();
}

using Conversion = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*,
                               UErrorCode*);

std::optional<std::string> convert(Conversion conversion, std::string_view host,
                                   std::size_t longest) {
  if (host.empty() || host.size() > longest || international_names() == nullptr) {
    return std::nullopt;
  }
  // Mapping can lengthen a name (one character can become several): a result too long for
  // the first guess is converted again into as much room as it asked for.
  std::string converted(2 * host.size(), '\0');
  // Example: a 10-byte host gets 20 bytes of room. If ICU needs 30, it reports overflow with
  // length 30, the string grows to 30, and the second pass fits. Overflowing twice gives none.
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        conversion(international_names(), host.data(), static_cast<int32_t>(host.size()),
                   converted.data(), static_cast<int32_t>(converted.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      converted.resize(static_cast<std::size_t>(length));
      continue;
    }
    // Rule breaks found by the checks come back in info.errors, beside a status that may still be
    // success.
    if (U_FAILURE(status) || info.errors != 0) {
      return std::nullopt;
    }
    converted.resize(static_cast<std::size_t>(length));
    return converted;
  }
  return std::nullopt;
}

}  // namespace

std::optional<WebAddressParts> split_web_address(std::string_view address) {
  std::size_t host_start = 0;
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (starts_with_ignoring_case(address, scheme)) {
      host_start = scheme.size();
    }
  }
  if (host_start == 0) {
    return std::nullopt;
  }
  const std::size_t authority_end =
      std::min(address.find_first_of("/\\?#", host_start), address.size());
  if (const std::size_t at = address.substr(0, authority_end).rfind('@');
      at != std::string_view::npos && at >= host_start) {
    host_start = at + 1;
  }
  std::size_t host_end = authority_end;
  // A bracketed IPv6 host keeps its brackets and inner colons. With no closing bracket inside the
  // authority, the host runs to the authority's end.
  if (address.substr(host_start).starts_with('[')) {
    if (const std::size_t bracket = address.find(']', host_start); bracket < authority_end) {
      host_end = bracket + 1;
    }
  } else if (const std::size_t colon = address.find(':', host_start); colon < authority_end) {
    host_end = colon;
  }
  return WebAddressParts{address.substr(0, host_start),
                         address.substr(host_start, host_end - host_start),
                         address.substr(host_end)};
}

std::optional<std::string> host_to_unicode(std::string_view host) {
  return convert(uidna_nameToUnicodeUTF8, host, kLongestAsciiName);
}

std::optional<std::string> host_to_ascii(std::string_view host) {
  return convert(uidna_nameToASCII_UTF8, host, kLongestUnicodeName);
}

}  // namespace brivane::core
