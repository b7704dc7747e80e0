/*
 * Turns GLib locale names into language tags. Names holding "." or "@" are skipped, the rest go
 * through language_tag, and only the first occurrence of each tag is kept. The input order is
 * preserved, so the most wanted language stays first, and "ja" is added at the end when missing.
 */
#include "preferred_languages.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace brivane::core {
namespace {

bool all_of(std::string_view text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

bool lower_letter(char c) {
  return c >= 'a' && c <= 'z';
}

bool upper_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// "ja_JP" as "ja-JP": a language of two or three letters, and a region of two letters or three
// digits when there is one.
std::optional<std::string> language_tag(std::string_view locale) {
  const std::string_view language = locale.substr(0, locale.find('_'));
  // "C" and "POSIX" fail here, since the language must be two or three lower-case letters.
  if (language.size() < 2 || language.size() > 3 || !all_of(language, lower_letter)) {
    return std::nullopt;
  }
  // A name without '_' makes find return npos, so the language is the whole name.
  if (language.size() == locale.size()) {
    return std::string(language);
  }
  // "es_419" gives "es-419"; "ja_jp" (lower-case region) and "ja_" (empty region) are refused.
  const std::string_view region = locale.substr(language.size() + 1);
  const bool letters = region.size() == 2 && all_of(region, upper_letter);
  const bool digits = region.size() == 3 && all_of(region, digit);
  if (!letters && !digits) {
    return std::nullopt;
  }
  return std::string(language) + "-" + std::string(region);
}

}  // namespace

std::vector<std::string> preferred_languages(const std::vector<std::string>& locale_names) {
  std::vector<std::string> tags;
  for (const std::string& name : locale_names) {
    if (name.find_first_of(".@") != std::string::npos) {
      continue;
    }
    if (auto tag = language_tag(name);
        tag && std::find(tags.begin(), tags.end(), *tag) == tags.end()) {
      tags.push_back(std::move(*tag));
    }
  }
  if (tags.empty()) {
    // No usable locale at all, for instance only "C", gives Japanese first and then English.
    return {"ja", "en"};
  }
  if (std::find(tags.begin(), tags.end(), "ja") == tags.end()) {
    tags.emplace_back("ja");
  }
  return tags;
}

}  // namespace brivane::core
