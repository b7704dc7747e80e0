#pragma once

#include <string>
#include <vector>

namespace brivane::core {

// The languages pages are asked for (Accept-Language, navigator.languages), most wanted first,
// as language tags ("ja-JP", "en"). `locale_names` are the user's locale names in the order
// GLib lists them (g_get_language_names: "ja_JP.UTF-8", "ja_JP", "ja.UTF-8", "ja", "C"). Names
// with a character set or modifier repeat a plainer one and are passed over, and so are "C",
// "POSIX" and anything that is not a language with an optional region. Japanese is always
// asked for: it is added last when the locale lacks it, and a locale with no language at all
// gives "ja", "en".
std::vector<std::string> preferred_languages(const std::vector<std::string>& locale_names);

}  // namespace brivane::core
