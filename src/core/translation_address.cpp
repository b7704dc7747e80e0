#include "translation_address.h"

#include <gio/gio.h>

#include <memory>

#include "typed_address.h"

namespace brivane::core {
namespace {

using Refusal = TranslationRefusal;

template <auto release>
struct Release {
  void operator()(auto* object) const { release(object); }
};
using OwnedUri = std::unique_ptr<GUri, Release<g_uri_unref>>;
using OwnedString = std::unique_ptr<char, Release<g_free>>;
using OwnedAddress = std::unique_ptr<GInetAddress, Release<g_object_unref>>;
using OwnedMask = std::unique_ptr<GInetAddressMask, Release<g_object_unref>>;

// Path and query are sent exactly as the page's address has them. A '%' that starts no escape
// ("?q=100%") is kept as it stands, as the engine keeps it in the pages it loads.
constexpr auto kKeepAsWritten =
    static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_PARSE_RELAXED);

struct AddressRange {
  const char* range;
  Refusal refusal;
};

// clang-format off
constexpr AddressRange kUnreachableRanges[] = {
    {"127.0.0.0/8",    Refusal::ThisComputer},
    {"0.0.0.0/8",      Refusal::ThisComputer},
    {"::1/128",        Refusal::ThisComputer},
    {"::/128",         Refusal::ThisComputer},
    {"10.0.0.0/8",     Refusal::PrivateNetwork},
    {"172.16.0.0/12",  Refusal::PrivateNetwork},
    {"192.168.0.0/16", Refusal::PrivateNetwork},
    {"100.64.0.0/10",  Refusal::PrivateNetwork},  // carrier-grade NAT
    {"fc00::/7",       Refusal::PrivateNetwork},  // unique local
    {"fec0::/10",      Refusal::PrivateNetwork},  // the former site-local
    {"169.254.0.0/16", Refusal::LinkLocal},
    {"fe80::/10",      Refusal::LinkLocal},
    {"224.0.0.0/4",    Refusal::SpecialAddress},  // multicast
    {"240.0.0.0/4",    Refusal::SpecialAddress},  // reserved, and the broadcast address
};
// clang-format on

// Every IPv6 address a web server on the Internet can have lies in global unicast.
constexpr char kGlobalUnicast[] = "2000::/3";

// Names that only ever mean something on the user's own computer or network.
struct KnownName {
  std::string_view name;
  Refusal refusal;
};

constexpr KnownName kUnreachableNames[] = {
    {"localhost", Refusal::ThisComputer},
    {"localhost.localdomain", Refusal::ThisComputer},
    {"home.arpa", Refusal::PrivateNetwork},
    // A common home router's own name.
    {"fritz.box", Refusal::PrivateNetwork},
};

// Endings of such names: every name under them. The first that fits decides.
constexpr KnownName kUnreachableEndings[] = {
    {".localhost", Refusal::ThisComputer},
    {".localhost.localdomain", Refusal::ThisComputer},
    {".local", Refusal::LinkLocal},
    {".internal", Refusal::PrivateNetwork},
    {".home.arpa", Refusal::PrivateNetwork},
    // Never given out on the Internet, and used by home routers and office networks.
    {".lan", Refusal::PrivateNetwork},
    {".home", Refusal::PrivateNetwork},
    {".corp", Refusal::PrivateNetwork},
    {".intranet", Refusal::PrivateNetwork},
    {".private", Refusal::PrivateNetwork},
    {".localdomain", Refusal::PrivateNetwork},
    {".fritz.box", Refusal::PrivateNetwork},
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Web addresses read a host whose last label is a number as an IPv4 address, in any of the old
// forms (one to four parts, octal, hexadecimal).
bool ends_in_number(std::string_view host) {
  const std::string_view last = host.substr(host.rfind('.') + 1);
  if (last.starts_with("0x")) {
    return last.find_first_not_of(kHexDigits, 2) == std::string_view::npos;
  }
  return !last.empty() && last.find_first_not_of(kDigits) == std::string_view::npos;
}

// An IPv6 address that stands for an IPv4 one (::ffff:a.b.c.d) is taken as that IPv4 address.
OwnedAddress unmapped(OwnedAddress address) {
  static const OwnedMask mapped(g_inet_address_mask_new_from_string("::ffff:0:0/96", nullptr));
  if (!g_inet_address_mask_matches(mapped.get(), address.get())) {
    return address;
  }
  const guint8* bytes = g_inet_address_to_bytes(address.get());
  return OwnedAddress(g_inet_address_new_from_bytes(bytes + 12, G_SOCKET_FAMILY_IPV4));
}

bool in_range(const char* range, GInetAddress* address) {
  const OwnedMask mask(g_inet_address_mask_new_from_string(range, nullptr));
  return g_inet_address_mask_matches(mask.get(), address);
}

std::optional<Refusal> address_refusal(OwnedAddress address) {
  address = unmapped(std::move(address));
  for (const auto& [range, refusal] : kUnreachableRanges) {
    if (in_range(range, address.get())) {
      return refusal;
    }
  }
  if (g_inet_address_get_family(address.get()) == G_SOCKET_FAMILY_IPV6 &&
      !in_range(kGlobalUnicast, address.get())) {
    return Refusal::SpecialAddress;
  }
  return std::nullopt;
}

// `host` as the URI parser gave it (decoded, international names already in ASCII form) in
// the form the rules read: ASCII, lower case, without a final dot or an IPv6 zone. None: no
// host a web page can have.
std::optional<std::string> comparable_host(const char* host) {
  if (host == nullptr || *host == '\0') {
    return std::nullopt;
  }
  // Compatibility forms (full-width digits, letters and dots) become what they stand for.
  const OwnedString ascii(g_hostname_to_ascii(host));
  if (!ascii) {
    return std::nullopt;
  }
  const OwnedString lower(g_ascii_strdown(ascii.get(), -1));
  std::string name = lower.get();
  if (const auto percent = name.find('%'); percent != std::string::npos) {
    // A zone ("fe80::1%eth0") only names an IPv6 address's network interface; in a name, a '%'
    // that the parser left alone starts no escape.
    if (name.find(':') == std::string::npos) {
      return std::nullopt;
    }
    name.erase(percent);
  }
  if (name.ends_with('.')) {
    name.pop_back();
  }
  return name;
}

// Why a host in comparable form is not sent, by what it says itself.
std::optional<Refusal> host_refusal(const std::string& name) {
  if (OwnedAddress address{g_inet_address_new_from_string(name.c_str())}) {
    return address_refusal(std::move(address));
  }
  if (ends_in_number(name)) {
    return Refusal::OddNumericHost;
  }
  for (const auto& [local, refusal] : kUnreachableNames) {
    if (name == local) {
      return refusal;
    }
  }
  for (const auto& [ending, refusal] : kUnreachableEndings) {
    if (name.ends_with(ending)) {
      return refusal;
    }
  }
  if (name.find('.') == std::string::npos) {
    return Refusal::LocalName;
  }
  return std::nullopt;
}

}  // namespace

TranslationSource translation_source(std::string_view box_text) {
  const auto address = address_to_load(box_text, GoRule::WebAddress);
  if (!address) {
    return {std::string(box_text), Refusal::NotWebPage, {}};
  }
  const OwnedUri uri(g_uri_parse(address->c_str(), kKeepAsWritten, nullptr));
  if (!uri) {
    return {*address, Refusal::NotWebPage, {}};
  }
  // The fragment never reaches the page's server either, and pages keep secrets there
  // ("#access_token=...").
  const OwnedString sent(g_uri_join(
      kKeepAsWritten, g_uri_get_scheme(uri.get()), nullptr, g_uri_get_host(uri.get()),
      g_uri_get_port(uri.get()), g_uri_get_path(uri.get()), g_uri_get_query(uri.get()), nullptr));
  const std::string_view scheme = g_uri_get_scheme(uri.get());
  const auto host = comparable_host(g_uri_get_host(uri.get()));
  if ((scheme != "http" && scheme != "https") || !host) {
    return {sent.get(), Refusal::NotWebPage, {}};
  }
  if (const auto refusal = host_refusal(*host)) {
    return {sent.get(), refusal, {}};
  }
  const bool is_name = !g_hostname_is_ip_address(host->c_str());
  return {sent.get(), std::nullopt, is_name ? *host : std::string()};
}

std::optional<TranslationRefusal> resolved_host_refusal(std::span<const std::string> addresses) {
  for (const std::string& text : addresses) {
    if (OwnedAddress address{g_inet_address_new_from_string(text.c_str())}) {
      if (const auto refusal = address_refusal(std::move(address))) {
        return refusal;
      }
    }
  }
  return std::nullopt;
}

}  // namespace brivane::core
