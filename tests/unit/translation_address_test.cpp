// What the translate button sends for the text of the address box, or why it sends nothing.
#include "translation_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brivane::core {
namespace {

using Refusal = TranslationRefusal;

struct SourceCase {
  const char* box;
  const char* address;             // sent, or named on the refusal page
  std::optional<Refusal> refusal;  // none: sent
};

constexpr std::nullopt_t kSent = std::nullopt;

TEST(TranslationSource, SendsPublicWebAddressesWithoutUserNameOrPassword) {
  const SourceCase cases[] = {
      {"http://example.com/a?b=1&c=2#top", "http://example.com/a?b=1&c=2", kSent},
      // The fragment stays behind: pages keep secrets there, and no server ever sees it.
      {"https://example.com/cb#access_token=abc&state=1", "https://example.com/cb", kSent},
      {"http://example.com/#", "http://example.com/", kSent},
      // A '%' that starts no escape is sent as it stands.
      {"http://example.com/?q=100%", "http://example.com/?q=100%", kSent},
      {"example.com/100%/x?a=%zz#%", "http://example.com/100%/x?a=%zz", kSent},
      {"https://example.com/", "https://example.com/", kSent},
      {"http://example.com/%E3%81%82?q=%26&r=a+b", "http://example.com/%E3%81%82?q=%26&r=a+b",
       kSent},
      // User name and password never leave the machine.
      {"http://alice:hunter2@example.com/private", "http://example.com/private", kSent},
      {"https://alice@example.com:8443/x", "https://example.com:8443/x", kSent},
      {"http://:hunter2@example.com/", "http://example.com/", kSent},
      {"http://127.0.0.1\\@example.com/", "http://example.com/", kSent},
      // Text without a scheme is read as Go reads it.
      {"example.com/page", "http://example.com/page", kSent},
      {"  www.yahoo.co.jp/\n", "http://www.yahoo.co.jp/", kSent},
      {"HTTP://Example.COM/Path", "http://Example.COM/Path", kSent},
      {"http://日本語.jp/パス", "http://xn--wgv71a119e.jp/%E3%83%91%E3%82%B9", kSent},
      // Public addresses next to the refused ranges, and names that only look local.
      {"http://8.8.8.8/", "http://8.8.8.8/", kSent},
      {"http://172.32.0.1/", "http://172.32.0.1/", kSent},
      {"http://192.169.0.1/", "http://192.169.0.1/", kSent},
      {"http://100.128.0.1/", "http://100.128.0.1/", kSent},
      {"http://[2001:db8::1]:8080/", "http://[2001:db8::1]:8080/", kSent},
      {"http://[::ffff:8.8.8.8]/", "http://[::ffff:8.8.8.8]/", kSent},
      {"http://localhost.example.com/", "http://localhost.example.com/", kSent},
      {"http://example.local.com/", "http://example.local.com/", kSent},
      {"http://1.2.3.4.example.com/", "http://1.2.3.4.example.com/", kSent},
      {"http://router.lan.example.com/", "http://router.lan.example.com/", kSent},
      {"http://myfritz.box/", "http://myfritz.box/", kSent},
      {"http://[2001:4860:4860::8888]/", "http://[2001:4860:4860::8888]/", kSent},
  };
  for (const auto& [box, address, refusal] : cases) {
    const auto source = translation_source(box);
    EXPECT_EQ(source.address, address) << "box: " << box;
    EXPECT_EQ(source.refusal, refusal) << "box: " << box;
  }
}

TEST(TranslationSource, RefusesAddressesTheServiceCouldNotFetch) {
  const SourceCase cases[] = {
      // Not a web page.
      {"file:///etc/passwd", "file:///etc/passwd", Refusal::NotWebPage},
      {"", "about:blank", Refusal::NotWebPage},
      {"about:blank", "about:blank", Refusal::NotWebPage},
      {"webkit://gpu", "webkit://gpu", Refusal::NotWebPage},
      {"data:text/html,<p>x</p>", "data:text/html,<p>x</p>", Refusal::NotWebPage},
      {"javascript:alert(1)", "javascript:alert(1)", Refusal::NotWebPage},
      {"ftp://alice:hunter2@ftp.example.com/f", "ftp://ftp.example.com/f", Refusal::NotWebPage},
      {"http:///no-host", "http:///no-host", Refusal::NotWebPage},
      {"http://%31%32%37.0.0.1/", "http://%31%32%37.0.0.1/", Refusal::NotWebPage},
      {"http://ex%ample.com/", "http://ex%25ample.com/", Refusal::NotWebPage},
      // This computer.
      {"http://localhost/", "http://localhost/", Refusal::ThisComputer},
      {"http://LOCALHOST./x", "http://LOCALHOST./x", Refusal::ThisComputer},
      {"http://app.localhost:3000/", "http://app.localhost:3000/", Refusal::ThisComputer},
      {"localhost:8080/admin", "http://localhost:8080/admin", Refusal::ThisComputer},
      {"http://127.0.0.1:8080/admin", "http://127.0.0.1:8080/admin", Refusal::ThisComputer},
      {"http://127.8.9.10/", "http://127.8.9.10/", Refusal::ThisComputer},
      {"http://0.0.0.0/", "http://0.0.0.0/", Refusal::ThisComputer},
      {"http://[::1]/", "http://[::1]/", Refusal::ThisComputer},
      {"http://[::]/", "http://[::]/", Refusal::ThisComputer},
      {"http://[::ffff:127.0.0.1]/", "http://[::ffff:127.0.0.1]/", Refusal::ThisComputer},
      {"http://１２７．０．０．１/", "http://127.0.0.1/", Refusal::ThisComputer},
      {"http://ｌｏｃａｌｈｏｓｔ/", "http://localhost/", Refusal::ThisComputer},
      {"http://localhost.localdomain/#x", "http://localhost.localdomain/", Refusal::ThisComputer},
      // A private network.
      {"http://alice:hunter2@10.1.2.3/", "http://10.1.2.3/", Refusal::PrivateNetwork},
      {"http://172.16.0.1/", "http://172.16.0.1/", Refusal::PrivateNetwork},
      {"http://172.31.255.255/", "http://172.31.255.255/", Refusal::PrivateNetwork},
      {"https://192.168.1.1/setup", "https://192.168.1.1/setup", Refusal::PrivateNetwork},
      {"http://100.64.0.1/", "http://100.64.0.1/", Refusal::PrivateNetwork},
      {"http://[fd12:3456::1]/", "http://[fd12:3456::1]/", Refusal::PrivateNetwork},
      {"http://[fc00::1]/", "http://[fc00::1]/", Refusal::PrivateNetwork},
      {"http://[fec0::1]/", "http://[fec0::1]/", Refusal::PrivateNetwork},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:192.168.0.1]/", Refusal::PrivateNetwork},
      {"http://nas.home.arpa/", "http://nas.home.arpa/", Refusal::PrivateNetwork},
      {"http://home.arpa/", "http://home.arpa/", Refusal::PrivateNetwork},
      {"http://db.corp.internal/", "http://db.corp.internal/", Refusal::PrivateNetwork},
      {"http://router.lan/", "http://router.lan/", Refusal::PrivateNetwork},
      {"http://ROUTER.LAN./admin", "http://ROUTER.LAN./admin", Refusal::PrivateNetwork},
      {"http://fritz.box/", "http://fritz.box/", Refusal::PrivateNetwork},
      {"http://nas.fritz.box/", "http://nas.fritz.box/", Refusal::PrivateNetwork},
      {"http://wiki.corp/", "http://wiki.corp/", Refusal::PrivateNetwork},
      {"http://nas.home/", "http://nas.home/", Refusal::PrivateNetwork},
      {"http://portal.intranet/", "http://portal.intranet/", Refusal::PrivateNetwork},
      {"http://git.private/", "http://git.private/", Refusal::PrivateNetwork},
      {"http://pc1.localdomain/", "http://pc1.localdomain/", Refusal::PrivateNetwork},
      // Link-local.
      {"http://169.254.169.254/latest/meta-data/", "http://169.254.169.254/latest/meta-data/",
       Refusal::LinkLocal},
      {"http://[fe80::1%25eth0]/", "http://[fe80::1%25eth0]/", Refusal::LinkLocal},
      {"http://[fe80::abcd]/", "http://[fe80::abcd]/", Refusal::LinkLocal},
      {"http://printer.local/", "http://printer.local/", Refusal::LinkLocal},
      {"http://printer。local/", "http://printer.local/", Refusal::LinkLocal},
      // A name of one label.
      {"http://intranet/", "http://intranet/", Refusal::LocalName},
      {"intranet/page", "http://intranet/page", Refusal::LocalName},
      {"http://wiki:8080/page", "http://wiki:8080/page", Refusal::LocalName},
      {"http://wiki./", "http://wiki./", Refusal::LocalName},
      // A number host in another form than four decimal parts, whichever address it means.
      {"http://2130706433/", "http://2130706433/", Refusal::OddNumericHost},
      {"http://0x7f.1/", "http://0x7f.1/", Refusal::OddNumericHost},
      {"http://0x7F000001/", "http://0x7F000001/", Refusal::OddNumericHost},
      {"http://0177.0.0.1/", "http://0177.0.0.1/", Refusal::OddNumericHost},
      {"http://127.1/", "http://127.1/", Refusal::OddNumericHost},
      {"http://1.2.3.256/", "http://1.2.3.256/", Refusal::OddNumericHost},
      {"http://134744072/", "http://134744072/", Refusal::OddNumericHost},
      // Addresses no web server has: multicast, reserved, and IPv6 forms outside global
      // unicast, such as those that stand for an IPv4 address.
      {"http://224.0.0.251/", "http://224.0.0.251/", Refusal::SpecialAddress},
      {"http://239.255.255.250:1900/", "http://239.255.255.250:1900/", Refusal::SpecialAddress},
      {"http://255.255.255.255/", "http://255.255.255.255/", Refusal::SpecialAddress},
      {"http://240.0.0.1/", "http://240.0.0.1/", Refusal::SpecialAddress},
      {"http://[ff02::fb]/", "http://[ff02::fb]/", Refusal::SpecialAddress},
      {"http://[::ffff:224.0.0.251]/", "http://[::ffff:224.0.0.251]/", Refusal::SpecialAddress},
      {"http://[::127.0.0.1]/", "http://[::127.0.0.1]/", Refusal::SpecialAddress},
      {"http://[::8.8.8.8]/", "http://[::8.8.8.8]/", Refusal::SpecialAddress},
      {"http://[64:ff9b::c0a8:101]/", "http://[64:ff9b::c0a8:101]/", Refusal::SpecialAddress},
      {"http://[64:ff9b:1::a00:1]/", "http://[64:ff9b:1::a00:1]/", Refusal::SpecialAddress},
      {"http://[100::1]/", "http://[100::1]/", Refusal::SpecialAddress},
  };
  for (const auto& [box, address, refusal] : cases) {
    const auto source = translation_source(box);
    EXPECT_EQ(source.address, address) << "box: " << box;
    EXPECT_EQ(source.refusal, refusal) << "box: " << box;
  }
}

TEST(TranslationSource, NamesTheHostToAskTheSystemAboutOnlyForANameItWouldSend) {
  const struct {
    const char* box;
    const char* host_name;  // empty: nothing to ask
  } cases[] = {
      {"http://Example.COM./a", "example.com"},
      {"10.0.0.1.nip.io/x", "10.0.0.1.nip.io"},
      {"http://日本語.jp/", "xn--wgv71a119e.jp"},
      {"http://alice:pw@www.example.com:8080/", "www.example.com"},
      // An address decides by itself.
      {"http://8.8.8.8/", ""},
      {"http://[2001:db8::1]/", ""},
      // Refused already.
      {"http://router.lan/", ""},
      {"file:///etc/hosts", ""},
  };
  for (const auto& [box, host_name] : cases) {
    EXPECT_EQ(translation_source(box).host_name, host_name) << "box: " << box;
  }
}

TEST(ResolvedHostRefusal, RefusesANameThatLeadsIntoThisComputerOrTheUsersNetwork) {
  const struct {
    std::vector<std::string> addresses;
    std::optional<Refusal> refusal;
  } cases[] = {
      {{"93.184.216.34"}, kSent},
      {{"2606:2800:220:1:248:1893:25c8:1946", "93.184.216.34"}, kSent},
      {{}, kSent},
      {{"10.0.0.1"}, Refusal::PrivateNetwork},
      {{"93.184.216.34", "127.0.0.1"}, Refusal::ThisComputer},
      {{"::1"}, Refusal::ThisComputer},
      {{"fe80::1"}, Refusal::LinkLocal},
      {{"::ffff:192.168.178.1"}, Refusal::PrivateNetwork},
      {{"fd00::1"}, Refusal::PrivateNetwork},
      {{"224.0.0.251"}, Refusal::SpecialAddress},
  };
  for (const auto& [addresses, refusal] : cases) {
    EXPECT_EQ(resolved_host_refusal(addresses), refusal)
        << "first address: " << (addresses.empty() ? "none" : addresses.front());
  }
}

}  // namespace
}  // namespace brivane::core
