/*
 * Table-driven tests of read_command_line, which check the request, the addresses in order and the
 * refused option for each argument list. They also check that bytes which are not UTF-8 come out
 * as valid UTF-8. Finally they check that each user-facing text gives its Japanese lines before
 * its English ones, and that the version text is exact.
 */
#include "command_line.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brivane::core {
namespace {

using Request = CommandLine::Request;
using testing::ElementsAreArray;
using testing::HasSubstr;

// `what` names the case in failure messages, and refused_option is empty unless the request is
// Refused.
struct LineCase {
  const char* what;
  std::vector<std::string> arguments;
  Request request;
  std::vector<std::string> addresses;
  std::string refused_option;
};

TEST(CommandLineTest, ReadsOptionsAndKeepsAddressesAsTyped) {
  // Only a path starting with / becomes a file address, with spaces and UTF-8 bytes
  // percent-encoded. "--" ends the options. An unknown option outranks help, and help outranks
  // version. Addresses are still collected when an option is refused, and in a group like -hq the
  // first unknown letter is reported alone as "-q".
  const LineCase cases[] = {
      {"nothing", {}, Request::Browse, {}, ""},
      {"a bare host stays as typed", {"example.com"}, Request::Browse, {"example.com"}, ""},
      {"addresses in order",
       {"https://a.example/x?q=1&r=2", "b.example", "file:///tmp/a%20b.html"},
       Request::Browse,
       {"https://a.example/x?q=1&r=2", "b.example", "file:///tmp/a%20b.html"},
       ""},
      {"a script address is only read here",
       {"javascript:alert(1)"},
       Request::Browse,
       {"javascript:alert(1)"},
       ""},
      {"an empty argument", {""}, Request::Browse, {""}, ""},
      {"Japanese", {"日本語.jp/検索"}, Request::Browse, {"日本語.jp/検索"}, ""},
      {"a lone dash is an address", {"-"}, Request::Browse, {"-"}, ""},
      {"a file's path becomes its address",
       {"/tmp/a b/ページ.html"},
       Request::Browse,
       {"file:///tmp/a%20b/%E3%83%9A%E3%83%BC%E3%82%B8.html"},
       ""},
      {"a relative name stays as typed", {"page.html"}, Request::Browse, {"page.html"}, ""},
      {"after -- a dash starts an address",
       {"--", "--help", "-x"},
       Request::Browse,
       {"--help", "-x"},
       ""},
      {"help", {"--help"}, Request::Help, {}, ""},
      {"short help", {"-h"}, Request::Help, {}, ""},
      {"help among addresses", {"a.example", "--help"}, Request::Help, {"a.example"}, ""},
      {"version", {"--version"}, Request::Version, {}, ""},
      {"help wins over the version", {"--version", "-h"}, Request::Help, {}, ""},
      {"unknown long option",
       {"--private-window", "a.example"},
       Request::Refused,
       {"a.example"},
       "--private-window"},
      {"unknown option with a value",
       {"--new-tab=a.example"},
       Request::Refused,
       {},
       "--new-tab=a.example"},
      {"unknown short option", {"-x"}, Request::Refused, {}, "-x"},
      {"unknown short option grouped with a known one", {"-hq"}, Request::Refused, {}, "-q"},
      {"an unknown option wins over help", {"--help", "--zzz"}, Request::Refused, {}, "--zzz"},
      {"the first unknown option is named", {"--one", "--two"}, Request::Refused, {}, "--one"},
      {"the version takes no abbreviation", {"--vers"}, Request::Refused, {}, "--vers"},
  };
  for (const auto& c : cases) {
    // Each case is read on its own, so no state carries over between them.
    const auto line = read_command_line(c.arguments);
    EXPECT_EQ(line.request, c.request) << c.what;
    EXPECT_THAT(line.addresses, ElementsAreArray(c.addresses)) << c.what;
    EXPECT_EQ(line.refused_option, c.refused_option) << c.what;
  }
}

TEST(CommandLineTest, TextThatIsNotUtf8ComesOutAsValidUtf8) {
  // Under a UTF-8 or C locale the stray byte cannot be converted; what is valid stays.
  const auto line = read_command_line({"a.example/\xff\xfe/x"});
  ASSERT_EQ(line.addresses.size(), 1u);
  EXPECT_TRUE(g_utf8_validate(line.addresses[0].c_str(), -1, nullptr)) << line.addresses[0];
  // rfind with position 0 equal to 0 is a starts-with test.
  EXPECT_EQ(line.addresses[0].rfind("a.example/", 0), 0u);
  EXPECT_EQ(line.addresses[0].substr(line.addresses[0].size() - 2), "/x");
}

// Each message: Japanese lines first, then English ones, each line ended.
void expect_japanese_then_english(const std::string& text, const std::string& japanese,
                                  const std::string& english) {
  // Only the position of each first occurrence is compared, which is enough to show the order.
  const auto ja = text.find(japanese);
  const auto en = text.find(english);
  ASSERT_NE(ja, std::string::npos) << text;
  ASSERT_NE(en, std::string::npos) << text;
  EXPECT_LT(ja, en) << text;
  // The two assertions above ensure the text is not empty, so back() is valid.
  EXPECT_EQ(text.back(), '\n');
}

TEST(CommandLineTest, TextsAreJapaneseThenEnglish) {
  expect_japanese_then_english(help_text(), "使い方: brivane-web", "Usage: brivane-web");
  EXPECT_THAT(help_text(), HasSubstr("--help"));
  EXPECT_THAT(help_text(), HasSubstr("--version"));
  EXPECT_EQ(version_text(), "Brivane-Web 6.4.0.1\n");

  const auto refused = refused_option_message("--zzz");
  expect_japanese_then_english(refused, "「--zzz」というオプションはありません",
                               "unknown option '--zzz'");
  // Exactly two newlines means one Japanese line and one English line.
  EXPECT_EQ(std::count(refused.begin(), refused.end(), '\n'), 2);

  // The English wording follows the count: "is" for 1 and "are" for 3.
  expect_japanese_then_english(ignored_addresses_message(1), "残りの 1 個は開きません",
                               "the other 1 is ignored");
  expect_japanese_then_english(ignored_addresses_message(3), "残りの 3 個は開きません",
                               "the other 3 are ignored");
}

}  // namespace
}  // namespace brivane::core
