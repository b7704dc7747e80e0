#include "typed_address.h"

#include <gtest/gtest.h>

#include <string>

namespace brivane::core {
namespace {

struct TypedCase {
  const char* typed;
  const char* loaded;
};

class TypedAddressTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedAddressTest, BecomesTheAddressTheEngineLoads) {
  EXPECT_EQ(address_to_load(GetParam().typed, GoRule::WebAddress), GetParam().loaded)
      << "typed: \"" << GetParam().typed << "\"";
}

// Nothing is loaded: a window without a Go rule ignores its address box, and a script address
// would run inside the page the user is reading.
TEST(TypedAddress, SomeTextLoadsNothing) {
  const struct {
    const char* typed;
    GoRule rule;
  } cases[] = {
      {"http://example.com/", GoRule::None},
      {"", GoRule::None},
      {"javascript:alert(document.cookie)", GoRule::WebAddress},
      {"  JavaScript:void(0)", GoRule::WebAddress},
      {"\tJAVASCRIPT:x\n", GoRule::WebAddress},
  };
  for (const auto& [typed, rule] : cases) {
    EXPECT_EQ(address_to_load(typed, rule), std::nullopt) << "typed: \"" << typed << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedAddressTest,
    testing::Values(
        // Nothing typed shows the blank page.
        TypedCase{"", "about:blank"}, TypedCase{" \t\r\n ", "about:blank"},
        // Surrounding ASCII whitespace goes, inner text stays untouched.
        TypedCase{"  https://example.com/a b \r\n", "https://example.com/a b"},
        TypedCase{"\twww.yahoo.co.jp/\n", "http://www.yahoo.co.jp/"},
        TypedCase{"\xE3\x80\x80x", "http://\xE3\x80\x80x"},  // an ideographic space is text
        // A scheme is kept exactly as typed.
        TypedCase{"http://example.com/", "http://example.com/"},
        TypedCase{"HTTPS://Example.COM/Path", "HTTPS://Example.COM/Path"},
        TypedCase{"about:blank", "about:blank"},
        TypedCase{"file:///tmp/page.html", "file:///tmp/page.html"},
        TypedCase{"view-source:http://example.com/", "view-source:http://example.com/"},
        TypedCase{"svn+ssh://host/repo", "svn+ssh://host/repo"},
        TypedCase{"mailto:someone@example.com", "mailto:someone@example.com"},
        // A digit after the colon is a port: the text is a host, not a scheme.
        TypedCase{"localhost:8080/x", "http://localhost:8080/x"},
        TypedCase{"example.com:80", "http://example.com:80"},
        TypedCase{"127.0.0.1:8000/a?b=c", "http://127.0.0.1:8000/a?b=c"},
        // Anything else is a web address without its scheme.
        TypedCase{"www.yahoo.co.jp/", "http://www.yahoo.co.jp/"},
        TypedCase{"example.com", "http://example.com"},
        TypedCase{"\xE6\xA4\x9C\xE7\xB4\xA2", "http://xn--f4v204b"},  // 検索
        TypedCase{"1abc:def", "http://1abc:def"},          // a scheme cannot start with a digit
        TypedCase{"-abc:def", "http://-abc:def"},          // nor with a symbol
        TypedCase{"my host:path", "http://my host:path"},  // a space cannot be in a scheme
        TypedCase{":8080", "http://:8080"},
        // A web address goes out as the engine sends it: an international host name in ASCII,
        // other non-ASCII text escaped as UTF-8. Escapes already there stay as they are.
        TypedCase{"http://ニュース.jp/トップ/?q=東京#目次",
                  "http://xn--zck9awe6d.jp/%E3%83%88%E3%83%83%E3%83%97/"
                  "?q=%E6%9D%B1%E4%BA%AC#%E7%9B%AE%E6%AC%A1"},
        TypedCase{"ニュース.jp:8080/%e3%83%88 東京",
                  "http://xn--zck9awe6d.jp:8080/%e3%83%88 %E6%9D%B1%E4%BA%AC"},
        TypedCase{"HTTPS://ユーザー:秘密@例え.JP/",
                  "HTTPS://%E3%83%A6%E3%83%BC%E3%82%B6%E3%83%BC:"
                  "%E7%A7%98%E5%AF%86@xn--r8jz45g.jp/"},
        TypedCase{"ｅｘａｍｐｌｅ．ｊｐ/ａ", "http://example.jp/%EF%BD%81"},
        TypedCase{"http://[2001:db8::1]/ト", "http://[2001:db8::1]/%E3%83%88"},
        // A host that is no valid international name is the engine's to judge; the rest of the
        // address is still escaped.
        TypedCase{"http://a_b.ニュース.jp/ト", "http://a_b.ニュース.jp/%E3%83%88"},
        // Only web addresses: others go to the engine as they are.
        TypedCase{"file:///tmp/ト.html", "file:///tmp/ト.html"}, TypedCase{"about:ト", "about:ト"},
        // Only the scheme itself is a script address.
        TypedCase{"javascript.example.com/", "http://javascript.example.com/"},
        TypedCase{"javascripts:x", "javascripts:x"}));

}  // namespace
}  // namespace brivane::core
