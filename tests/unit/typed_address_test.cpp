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
        TypedCase{"\xE6\xA4\x9C\xE7\xB4\xA2", "http://\xE6\xA4\x9C\xE7\xB4\xA2"},  // 検索
        TypedCase{"1abc:def", "http://1abc:def"},          // a scheme cannot start with a digit
        TypedCase{"-abc:def", "http://-abc:def"},          // nor with a symbol
        TypedCase{"my host:path", "http://my host:path"},  // a space cannot be in a scheme
        TypedCase{":8080", "http://:8080"},
        // Only the scheme itself is a script address.
        TypedCase{"javascript.example.com/", "http://javascript.example.com/"},
        TypedCase{"javascripts:x", "javascripts:x"}));

}  // namespace
}  // namespace brivane::core
