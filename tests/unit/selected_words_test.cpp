// Text selected on a page, made into the words a search box takes.
#include "selected_words.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace brivane::core {
namespace {

TEST(SelectedWords, WhiteSpaceAsPagesLayItOutBecomesSingleSpacesBetweenTheWords) {
  const struct {
    const char* what;
    std::string selected;
    std::string words;
  } cases[] = {
      {"a word alone", "東京", "東京"},
      {"words as they stand", "東京 タワー", "東京 タワー"},
      {"a triple-clicked paragraph", "  東京タワーの\n夜景\n", "東京タワーの 夜景"},
      {"cells of a table", "駅名\t所要時間\r\n新宿\t5分", "駅名 所要時間 新宿 5分"},
      {"no-break and ideographic spaces", "東京\u00a0\u00a0都\u3000庁", "東京 都 庁"},
      {"control characters",
       "AT\x01&\x7f"
       "T",
       "AT&T"},
      {"white space only", " \n\t\u3000 ", ""},
      {"nothing", "", ""},
      {"bytes that are no text", "ab\xe6\x9d", "ab\uFFFD\uFFFD"},
  };
  for (const auto& [what, selected, words] : cases) {
    EXPECT_EQ(words_from_selection(selected), words) << what;
  }
}

// A page can put any amount of text under the user's selection; what goes to a service stays
// small, and a cut never splits a character or leaves a space at the end.
TEST(SelectedWords, ALongSelectionIsCutAtWholeCharacters) {
  std::string page;
  for (int i = 0; i < 100000; ++i) {
    page += "語";
  }
  const std::string words = words_from_selection(page);
  EXPECT_TRUE(g_utf8_validate(words.data(), static_cast<gssize>(words.size()), nullptr));
  EXPECT_EQ(g_utf8_strlen(words.data(), static_cast<gssize>(words.size())), kMostSelectedWords);

  std::string spaced(kMostSelectedWords - 1, 'a');
  spaced += "   b";
  EXPECT_EQ(words_from_selection(spaced), std::string(kMostSelectedWords - 1, 'a'))
      << "the space that would be the last character goes";
}

}  // namespace
}  // namespace brivane::core
