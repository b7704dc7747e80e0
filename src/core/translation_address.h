#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// Why the translate button does not send an address to the translation service. The service
// fetches the page itself from the Internet, so it could not fetch any of these, and sending
// them would only tell a third party what is on the user's computer or network.
enum class TranslationRefusal {
  NotWebPage,      // not an http or https address (file:, about:, data:, ...), or no address
  ThisComputer,    // loopback: 127.0.0.0/8, ::1, 0.0.0.0/8, ::, "localhost", "*.localhost"
  PrivateNetwork,  // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10,
                   // "*.internal", "*.home.arpa"
  LinkLocal,       // 169.254/16, fe80::/10, "*.local"
  LocalName,       // a host name of one label, such as "intranet"
  OddNumericHost,  // a host ending in a number that is not an IPv4 address in four decimal
                   // parts ("2130706433", "0x7f.1", "127.1", "0177.0.0.1")
};

// What the translate button makes of the text in the address box.
struct TranslationSource {
  // The address with any user name and password removed: what is sent, or what the refusal
  // names. Text that is no address at all is kept as it is.
  std::string address;
  std::optional<TranslationRefusal> refusal;  // set: nothing is sent
};

// Reads `box_text` as the Go button does (text without a scheme is a web address) and decides
// whether the translation service may be sent it.
TranslationSource translation_source(std::string_view box_text);

}  // namespace brivane::core
