// Which languages pages are asked in, from the user's locale: no display, no engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preferred_languages.h"

namespace brivane::core {
namespace {

using Names = std::vector<std::string>;

struct LanguageCase {
  const char* locale;  // what the user set, for the message
  Names names;         // the locale names GLib lists for it
  Names tags;
};

TEST(PreferredLanguages, ValidTagsFromTheLocaleWithJapaneseAlwaysAmongThem) {
  const LanguageCase cases[] = {
      {"LANG=ja_JP.UTF-8", {"ja_JP.UTF-8", "ja_JP", "ja.UTF-8", "ja", "C"}, {"ja-JP", "ja"}},
      {"LANG=C.UTF-8", {"C.UTF-8", "C", "C"}, {"ja", "en"}},
      {"LANG=POSIX", {"POSIX", "C"}, {"ja", "en"}},
      {"nothing set", {}, {"ja", "en"}},
      {"LANG=en_US.UTF-8", {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en-US", "en", "ja"}},
      {"LANG=de_DE.UTF-8@euro",
       {"de_DE.UTF-8@euro", "de_DE@euro", "de.UTF-8@euro", "de@euro", "de_DE.UTF-8", "de_DE",
        "de.UTF-8", "de", "C"},
       {"de-DE", "de", "ja"}},
      // Japanese keeps its place when the user put it there.
      {"LANGUAGE=en_GB:ja:fr", {"en_GB", "en", "ja", "fr", "C"}, {"en-GB", "en", "ja", "fr"}},
      {"LANGUAGE=es_419:ast_ES",
       {"es_419", "es", "ast_ES", "ast", "C"},
       {"es-419", "es", "ast-ES", "ast", "ja"}},
      {"repeated names", {"ja", "ja_JP", "ja"}, {"ja", "ja-JP"}},
      // Names that make no language tag are passed over.
      {"not languages",
       {"japanese", "Ja_jp", "x", "en_USA", "en_us", "zh_Hant_TW", "_JP", "C"},
       {"ja", "en"}},
  };
  for (const auto& [locale, names, tags] : cases) {
    EXPECT_EQ(preferred_languages(names), tags) << locale;
  }
}

}  // namespace
}  // namespace brivane::core
