// Addresses shown as people write them, and read back into the same address.
#include "readable_address.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "typed_address.h"

namespace brivane::core {
namespace {

// Hex digits of escapes in upper case: "%e3" and "%E3" stand for the same byte.
std::string upper_escapes(std::string text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == '%' && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2])) {
      text[i + 1] = g_ascii_toupper(text[i + 1]);
      text[i + 2] = g_ascii_toupper(text[i + 2]);
    }
  }
  return text;
}

std::optional<std::string> read_back(const std::string& text) {
  auto address = address_to_load(text, GoRule::WebAddress);
  return address ? std::optional(upper_escapes(*address)) : std::nullopt;
}

// What is shown, typed into the address box and sent with Go, loads what the address itself
// loads.
void expect_same_page(const std::string& address, const std::string& shown) {
  EXPECT_EQ(read_back(shown), read_back(address))
      << "address: " << address << "\n  shown: " << shown;
}

std::string escaped(std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return text;
}

struct ReadableCase {
  const char* address;
  const char* shown;
};

void PrintTo(const ReadableCase& c, std::ostream* out) {
  *out << '"' << c.address << '"';
}

class ReadableAddressTest : public testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableAddressTest, ShowsTheAddressAsPeopleWriteItAndReadsBackToIt) {
  const std::string shown = readable_address(GetParam().address);
  EXPECT_EQ(shown, GetParam().shown) << "address: " << GetParam().address;
  expect_same_page(GetParam().address, shown);
}

INSTANTIATE_TEST_SUITE_P(
    JapaneseText, ReadableAddressTest,
    testing::Values(
        ReadableCase{"http://xn--zck9awe6d.jp/%E3%83%88%E3%83%83%E3%83%97/",
                     "http://ニュース.jp/トップ/"},
        ReadableCase{"https://www.google.co.jp/search?q=%E6%9D%B1%E4%BA%AC&hl=ja",
                     "https://www.google.co.jp/search?q=東京&hl=ja"},
        ReadableCase{"https://ja.wikipedia.org/wiki/%E6%97%A5%E6%9C%AC#%E6%AD%B4%E5%8F%B2",
                     "https://ja.wikipedia.org/wiki/日本#歴史"},
        // "+" and escaped ASCII in a query keep what they mean.
        ReadableCase{"http://example.jp/?q=%E6%9D%B1+%E4%BA%AC%2B%26x%3D1",
                     "http://example.jp/?q=東+京%2B%26x%3D1"},
        // Escapes in either case.
        ReadableCase{"http://example.jp/%e3%83%88%E3%83%83%e3%83%97", "http://example.jp/トップ"},
        // A combining mark on a decoded character: "ハ" and a combining "゚".
        ReadableCase{"http://example.jp/%E3%83%8F%E3%82%9A", "http://example.jp/パ"},
        ReadableCase{"http://example.jp/%C3%A9t%C3%A9/%F0%9F%98%80", "http://example.jp/été/😀"},
        // Full-width signs are Japanese text, and read back as the same escapes.
        ReadableCase{"http://example.jp/%EF%BC%8F%EF%BC%9F", "http://example.jp/／？"}));

INSTANTIATE_TEST_SUITE_P(
    EscapesThatStay, ReadableAddressTest,
    testing::Values(
        // Decoded, ASCII escapes would change how the address splits or what it says.
        ReadableCase{"http://example.jp/a%2Fb%3Fc%23d%25e", "http://example.jp/a%2Fb%3Fc%23d%25e"},
        ReadableCase{"http://example.jp/%25E3%2583%2588", "http://example.jp/%25E3%2583%2588"},
        ReadableCase{"http://example.jp/a%20b?q=a%20b", "http://example.jp/a%20b?q=a%20b"},
        // Spaces, and characters that are invisible or turn the text around.
        ReadableCase{"http://example.jp/%E3%80%80%C2%A0%E2%80%8B%EF%BB%BF",
                     "http://example.jp/%E3%80%80%C2%A0%E2%80%8B%EF%BB%BF"},
        ReadableCase{"http://example.jp/gpj.%E2%80%AEexe", "http://example.jp/gpj.%E2%80%AEexe"},
        ReadableCase{"http://example.jp/%E2%81%A6%E2%80%8F%D8%9C",
                     "http://example.jp/%E2%81%A6%E2%80%8F%D8%9C"},
        ReadableCase{"http://example.jp/%C2%85%E2%80%A8%E2%80%A9",
                     "http://example.jp/%C2%85%E2%80%A8%E2%80%A9"},
        ReadableCase{"http://example.jp/a%E3%85%A4b%EF%B8%8F",
                     "http://example.jp/a%E3%85%A4b%EF%B8%8F"},
        // Right-to-left letters and Arabic digits reorder the path around them.
        ReadableCase{"http://example.jp/%D7%90/1/%D7%91", "http://example.jp/%D7%90/1/%D7%91"},
        ReadableCase{"http://example.jp/%D9%A1/%D9%A2", "http://example.jp/%D9%A1/%D9%A2"},
        // A combining mark on an ASCII sign would disguise the sign.
        ReadableCase{"http://example.jp/a/%CC%B8b", "http://example.jp/a/%CC%B8b"},
        // Private use and unassigned characters have no agreed look.
        ReadableCase{"http://example.jp/%EE%80%80%F3%B0%80%80",
                     "http://example.jp/%EE%80%80%F3%B0%80%80"},
        // No valid UTF-8: cut short, a lone byte, an overlong "/", a surrogate, past U+10FFFF.
        ReadableCase{"http://example.jp/%E3%83", "http://example.jp/%E3%83"},
        ReadableCase{"http://example.jp/%FF%FE", "http://example.jp/%FF%FE"},
        ReadableCase{"http://example.jp/%C0%AF", "http://example.jp/%C0%AF"},
        ReadableCase{"http://example.jp/%ED%A0%80", "http://example.jp/%ED%A0%80"},
        ReadableCase{"http://example.jp/%F4%90%80%80", "http://example.jp/%F4%90%80%80"},
        // A whole character is decoded or none of it; good characters next to bad bytes are.
        ReadableCase{"http://example.jp/%E3%83%88%E3", "http://example.jp/ト%E3"},
        ReadableCase{"http://example.jp/%E3%E3%83%88%83", "http://example.jp/%E3ト%83"},
        ReadableCase{"http://example.jp/%E3%83%2F%E3%83%88", "http://example.jp/%E3%83%2Fト"},
        // A "%" that starts no escape.
        ReadableCase{"http://example.jp/100%/%E3%8?q=%", "http://example.jp/100%/%E3%8?q=%"}));

INSTANTIATE_TEST_SUITE_P(
    HostNames, ReadableAddressTest,
    testing::Values(
        ReadableCase{"http://xn--wgv71a119e.jp/", "http://日本語.jp/"},
        ReadableCase{"http://xn--zck9awe6d.example.com/", "http://ニュース.example.com/"},
        ReadableCase{"http://xn--abc--yn4c3d2h2g.jp/", "http://abc-ニュース.jp/"},
        ReadableCase{"https://xn--t8jx73hngb.com/", "https://お名前.com/"},
        ReadableCase{"http://xn--strae-oqa.de/", "http://straße.de/"},
        ReadableCase{"http://xn--caf-dma.fr/", "http://café.fr/"},
        // Japanese words that hold lookalikes of Han, "/" or "-" among Japanese characters.
        ReadableCase{"http://xn--fdkl2l.jp/", "http://ノート.jp/"},
        ReadableCase{"http://xn--cckwcxetd.jp/", "http://アマゾン.jp/"},
        ReadableCase{"http://xn--tck2c4fb.jp/", "http://コーヒー.jp/"},
        ReadableCase{"http://xn--4gqu47g.jp/", "http://一番.jp/"},
        ReadableCase{"http://xn--fdkn9k.jp/", "http://ハート.jp/"},
        ReadableCase{"http://xn--gdkudsab.jp/", "http://ロンドン.jp/"},
        // Names that could pass for another stay in ASCII: a Cyrillic "а" in a Latin name,
        // all-Cyrillic "аррӏе", a Latin script "ɡ" and "ɑ", a dotless "ı".
        ReadableCase{"http://xn--pple-43d.com/", "http://xn--pple-43d.com/"},
        ReadableCase{"http://xn--80ak6aa92e.com/", "http://xn--80ak6aa92e.com/"},
        ReadableCase{"https://xn--oogle-qmc.com/", "https://xn--oogle-qmc.com/"},
        ReadableCase{"https://xn--pple-p5b.com/", "https://xn--pple-p5b.com/"},
        ReadableCase{"https://xn--gthub-n4a.com/", "https://xn--gthub-n4a.com/"},
        // Japanese that reads as "/" or "-" next to Latin: "paypal.comノlogin.jp",
        // "comノ日本.jp", "tokyoー.jp"; a lone "ノ".
        ReadableCase{"http://paypal.xn--comlogin-634g.jp/", "http://paypal.xn--comlogin-634g.jp/"},
        ReadableCase{"http://xn--com-mn4b413ycvb.jp/", "http://xn--com-mn4b413ycvb.jp/"},
        ReadableCase{"http://xn--tokyo-614d.jp/", "http://xn--tokyo-614d.jp/"},
        ReadableCase{"http://xn--ldk.jp/", "http://xn--ldk.jp/"},
        // One misleading label keeps the whole host in ASCII, the good "ニュース" too.
        ReadableCase{"http://xn--zck9awe6d.xn--80ak6aa92e.com/",
                     "http://xn--zck9awe6d.xn--80ak6aa92e.com/"},
        // Right-to-left text, symbols outside the recommended set, broken Punycode, and a name
        // that would not turn back into the same ASCII.
        ReadableCase{"http://xn--4db.com/", "http://xn--4db.com/"},
        ReadableCase{"http://xn--ls8h.la/", "http://xn--ls8h.la/"},
        ReadableCase{"http://xn--abc.jp/", "http://xn--abc.jp/"},
        ReadableCase{"http://XN--ZCK9AWE6D.jp/", "http://XN--ZCK9AWE6D.jp/"},
        ReadableCase{"http://a_b.xn--zck9awe6d.jp/", "http://a_b.xn--zck9awe6d.jp/"}));

INSTANTIATE_TEST_SUITE_P(
    PartsKeptAsTheyAre, ReadableAddressTest,
    testing::Values(
        ReadableCase{"https://xn--zck9awe6d.jp:8443/%E3%83%88", "https://ニュース.jp:8443/ト"},
        ReadableCase{"HTTPS://xn--zck9awe6d.jp/%E3%83%88", "HTTPS://ニュース.jp/ト"},
        ReadableCase{"http://[2001:db8::1]:8080/%E3%83%88?%E3%83%88",
                     "http://[2001:db8::1]:8080/ト?ト"},
        ReadableCase{"http://192.0.2.1/%E3%83%88", "http://192.0.2.1/ト"},
        // User info stays escaped, and a host in front of "@" is user info, not the host.
        ReadableCase{"http://user%E3%83%88:p%40ss@xn--zck9awe6d.jp/",
                     "http://user%E3%83%88:p%40ss@ニュース.jp/"},
        ReadableCase{"http://xn--zck9awe6d.jp@xn--pple-43d.com/",
                     "http://xn--zck9awe6d.jp@xn--pple-43d.com/"},
        // Addresses already readable, and addresses of other kinds, are left alone.
        ReadableCase{"http://ニュース.jp/トップ/?q=東京", "http://ニュース.jp/トップ/?q=東京"},
        ReadableCase{"file:///tmp/%E3%83%88.html", "file:///tmp/%E3%83%88.html"},
        ReadableCase{"about:blank", "about:blank"}, ReadableCase{"", ""},
        ReadableCase{"data:text/html,%E3%83%88", "data:text/html,%E3%83%88"},
        ReadableCase{"javascript:alert('%E3%83%88')", "javascript:alert('%E3%83%88')"},
        ReadableCase{"ftp://xn--zck9awe6d.jp/%E3%83%88", "ftp://xn--zck9awe6d.jp/%E3%83%88"},
        ReadableCase{"http:xn--zck9awe6d.jp/%E3%83%88", "http:xn--zck9awe6d.jp/%E3%83%88"}));

// Every character, escaped in the path, query and fragment, is either shown as itself or left
// exactly as it was; either way the shown address reads back to the same one.
TEST(ReadableAddress, EveryCharacterReadsBackToTheSameAddress) {
  for (gunichar c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    char utf8[6];
    const std::string character(utf8, g_unichar_to_utf8(c, utf8));
    const std::string escape = escaped(character);
    const std::string address = "http://example.jp/a" + escape + "?q=" + escape + "#" + escape;
    const std::string shown = readable_address(address);
    const std::string decoded =
        "http://example.jp/a" + character + "?q=" + character + "#" + character;
    ASSERT_TRUE(shown == address || (c >= 0x80 && shown == decoded))
        << "U+" << std::hex << c << " shown as " << shown;
    expect_same_page(address, shown);
    if (testing::Test::HasFailure()) {
      return;
    }
  }
}

// A lone escaped byte is either ASCII, which stays escaped, or no whole UTF-8 character.
TEST(ReadableAddress, NoSingleEscapedByteIsDecoded) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string address =
        "http://example.jp/" + escaped(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(readable_address(address), address);
  }
}

}  // namespace
}  // namespace brivane::core
