// Which character set a page that declares none is read in, and when a page is read again: no
// display, no engine.
#include <gtest/gtest.h>

#include "support/files.h"

#include <glib.h>

#include <optional>
#include <string>

#include "page_charset.h"

namespace brivane::core {
namespace {

using testing::encoded;

std::string page(const std::string& body) {
  return "<html><head><title>t</title></head><body><p>" + body + "</p></body></html>";
}

constexpr char kDiary[] = "今日は雨でした。";  // short: eight characters
constexpr char kWelcome[] =
    "山田太郎のホームページへようこそ！写真と旅行について書いています。掲示板にも気軽に"
    "書き込んでください。";

struct DetectCase {
  std::string what;
  std::string bytes;
  std::optional<std::string> detected;
};

TEST(DetectJapaneseCharset, TellsTheJapaneseCharsetsApartAndNothingElse) {
  const std::string long_ascii(2 * 1024 * 1024, 'a');
  const DetectCase cases[] = {
      {"Shift_JIS", page(encoded(kWelcome, "SHIFT_JIS")), "Shift_JIS"},
      {"EUC-JP", page(encoded(kWelcome, "EUC-JP")), "EUC-JP"},
      {"ISO-2022-JP", page(encoded(kWelcome, "ISO-2022-JP")), "ISO-2022-JP"},
      {"UTF-8", page(kWelcome), "UTF-8"},
      {"short Shift_JIS", page(encoded(kDiary, "SHIFT_JIS")), "Shift_JIS"},
      {"short EUC-JP", page(encoded(kDiary, "EUC-JP")), "EUC-JP"},
      {"short ISO-2022-JP", page(encoded(kDiary, "ISO-2022-JP")), "ISO-2022-JP"},
      {"half-width katakana in CP932",
       page(encoded("ﾎｰﾑﾍﾟｰｼﾞへようこそ。ｶﾞｲﾄﾞはこちら。", "CP932")), "Shift_JIS"},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + page(kWelcome), "UTF-8"},
      // Not Japanese: the engine's default applies.
      {"ASCII", page("Hello, plain ASCII only."), std::nullopt},
      {"empty", "", std::nullopt},
      {"French in windows-1252",
       page(encoded("Café au lait, crème brûlée, déjà vu, naïve façade, über schön.",
                    "WINDOWS-1252")),
       std::nullopt},
      {"Chinese in GBK", page(encoded("欢迎来到我的主页。今天天气很好，我们去公园散步吧。", "GBK")),
       std::nullopt},
      {"Korean in EUC-KR",
       page(encoded("안녕하세요. 저의 홈페이지에 오신 것을 환영합니다. 오늘은 날씨가 좋네요.",
                    "EUC-KR")),
       std::nullopt},
      // Only the first mebibyte is looked at, however long the page.
      {"Japanese after 2 MiB of ASCII", long_ascii + page(encoded(kWelcome, "EUC-JP")),
       std::nullopt},
  };
  for (const auto& [what, bytes, detected] : cases) {
    EXPECT_EQ(detect_japanese_charset(bytes), detected) << what;
  }
}

struct ReadAgainCase {
  std::string what;
  ReadPage page;
  std::string bytes;
  std::optional<std::string> read_again_in;
};

TEST(CharsetToReadAgain, OnlyAnUndeclaredPageReadInTheDefaultAndWrittenInAnotherCharset) {
  const std::string euc = page(encoded(kWelcome, "EUC-JP"));
  const std::string sjis = page(encoded(kWelcome, "SHIFT_JIS"));
  const ReadAgainCase cases[] = {
      {"undeclared EUC-JP", {false, false, "Shift_JIS"}, euc, "EUC-JP"},
      {"undeclared UTF-8", {false, false, "Shift_JIS"}, page(kWelcome), "UTF-8"},
      {"the engine's name in another case", {false, false, "shift_jis"}, euc, "EUC-JP"},
      {"undeclared Shift_JIS: already right", {false, false, "Shift_JIS"}, sjis, std::nullopt},
      {"undeclared ASCII", {false, false, "Shift_JIS"}, page("Hello"), std::nullopt},
      // Declared pages are never second-guessed, however wrong the label looks.
      {"declared by the server", {true, false, "Shift_JIS"}, euc, std::nullopt},
      {"declared in the document", {false, true, "Shift_JIS"}, euc, std::nullopt},
      // The engine found a label of its own (a byte order mark): read as it said.
      {"read in another charset", {false, false, "UTF-8"}, euc, std::nullopt},
      {"read in nothing known", {false, false, ""}, euc, std::nullopt},
  };
  for (const auto& [what, read, bytes, read_again_in] : cases) {
    EXPECT_EQ(charset_to_read_again(read, kDefaultPageCharset, bytes), read_again_in) << what;
  }
}

}  // namespace
}  // namespace brivane::core
