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

// Path, query and fragment are sent exactly as the page's address has them.
constexpr auto kKeepAsWritten = static_cast<GUriFlags>(
    G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT);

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
};
// clang-format on

// Names that only ever mean something on the user's own computer or network.
struct NameSuffix {
  std::string_view suffix;
  Refusal refusal;
};

constexpr NameSuffix kUnreachableNames[] = {
    {".localhost", Refusal::ThisComputer},
    {".local", Refusal::LinkLocal},
    {".internal", Refusal::PrivateNetwork},
    {".home.arpa", Refusal::PrivateNetwork},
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

std::optional<Refusal> address_refusal(GInetAddress* address) {
  for (const auto& [range, refusal] : kUnreachableRanges) {
    const OwnedMask mask(g_inet_address_mask_new_from_string(range, nullptr));
    if (g_inet_address_mask_matches(mask.get(), address)) {
      return refusal;
    }
  }
  return std::nullopt;
}

// `host` as the URI parser gave it: decoded, international names already in ASCII form.
std::optional<Refusal> host_refusal(const char* host) {
  if (host == nullptr || *host == '\0') {
    return Refusal::NotWebPage;
  }
  // Compatibility forms (full-width digits and letters) become what they stand for.
  const OwnedString ascii(g_hostname_to_ascii(host));
  if (!ascii) {
    return Refusal::NotWebPage;
  }
  const OwnedString lower(g_ascii_strdown(ascii.get(), -1));
  std::string_view name = lower.get();
  // A zone ("fe80::1%eth0") only names the network interface; a final dot changes nothing.
  name = name.substr(0, name.find('%'));
  if (name.ends_with('.')) {
    name.remove_suffix(1);
  }
  const std::string bare(name);
  if (OwnedAddress address{g_inet_address_new_from_string(bare.c_str())}) {
    return address_refusal(unmapped(std::move(address)).get());
  }
  if (ends_in_number(name)) {
    return Refusal::OddNumericHost;
  }
  const std::string dotted = "." + bare;
  for (const auto& [suffix, refusal] : kUnreachableNames) {
    if (dotted.ends_with(suffix)) {
      return refusal;
    }
  }
  if (name.find('.') == std::string_view::npos) {
    return Refusal::LocalName;
  }
  return std::nullopt;
}

}  // namespace

TranslationSource translation_source(std::string_view box_text) {
  const auto address = address_to_load(box_text, GoRule::WebAddress);
  if (!address) {
    return {std::string(box_text), Refusal::NotWebPage};
  }
  const OwnedUri uri(g_uri_parse(address->c_str(), kKeepAsWritten, nullptr));
  if (!uri) {
    return {*address, Refusal::NotWebPage};
  }
  const OwnedString without_user(g_uri_join(kKeepAsWritten, g_uri_get_scheme(uri.get()), nullptr,
                                            g_uri_get_host(uri.get()), g_uri_get_port(uri.get()),
                                            g_uri_get_path(uri.get()), g_uri_get_query(uri.get()),
                                            g_uri_get_fragment(uri.get())));
  const std::string_view scheme = g_uri_get_scheme(uri.get());
  if (scheme != "http" && scheme != "https") {
    return {without_user.get(), Refusal::NotWebPage};
  }
  return {without_user.get(), host_refusal(g_uri_get_host(uri.get()))};
}

}  // namespace brivane::core
