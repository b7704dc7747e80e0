#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brivane::core {

// Why the translate button does not send an address to the translation service. The service
// fetches the page itself from the Internet, so it could not fetch any of these, and sending
// them would only tell a third party what is on the user's computer or network.
enum class TranslationRefusal {
  NotWebPage,      // not an http or https address (file:, about:, data:, ...), or no address
  ThisComputer,    // loopback: 127.0.0.0/8, ::1, 0.0.0.0/8, ::, "localhost", "*.localhost",
                   // "localhost.localdomain"
  PrivateNetwork,  // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10, and names
                   // only home and office networks use: "*.internal", "*.home.arpa", "*.lan",
                   // "*.home", "*.corp", "*.intranet", "*.private", "*.localdomain", "fritz.box"
  LinkLocal,       // 169.254/16, fe80::/10, "*.local"
  LocalName,       // a host name of one label, such as "intranet"
  OddNumericHost,  // a host ending in a number that is not an IPv4 address in four decimal
                   // parts ("2130706433", "0x7f.1", "127.1", "0177.0.0.1")
  SpecialAddress,  // an address no web server has: multicast (224/4, ff00::/8), the reserved
                   // 240/4 with the broadcast address, and IPv6 outside global unicast
                   // (2000::/3), such as the forms that stand for an IPv4 address
                   // ("::127.0.0.1", "64:ff9b::c0a8:101")
};

// What the translate button makes of the text in the address box.
struct TranslationSource {
  // The address without user name, password and fragment: what is sent, or what the refusal
  // names. Text that is no address at all is kept as it is.
  std::string address;
  std::optional<TranslationRefusal> refusal;  // set: nothing is sent
  // Set when the address may be sent and its host is a name rather than an address: the name
  // (ASCII, lower case) whose addresses decide, where the page's requests go out directly
  // (see resolved_host_refusal).
  std::string host_name;
};

// Reads `box_text` as the Go button does (text without a scheme is a web address) and decides
// whether the translation service may be sent it.
TranslationSource translation_source(std::string_view box_text);

// Why an address is not sent whose host name the user's system resolves to `addresses` (IP
// addresses as text): a name that leads into this computer or the user's network is one of
// that network's own, whatever it looks like. None: it may be sent.
std::optional<TranslationRefusal> resolved_host_refusal(std::span<const std::string> addresses);

}  // namespace brivane::core
