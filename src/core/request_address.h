#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brivane::core {

// The services behind the search strip's buttons (Google has requests of its own, below).
enum class Service {
  YahooJapan,  // Yahoo! Japan web search
  Infoseek,    // infoseek web search
  MsnJapan,    // MSN Japan search
  Dictionary,  // infoseek dictionary
};

// Puts text into a request as a query value: its UTF-8 bytes, every byte outside letters,
// digits and "-._~" written as %XX. Spaces, "&", "#", "%", "?" and "+" thus stay part of
// the value instead of cutting or changing the request.
std::string query_value(std::string_view text);

// "http://", the service's host and path, "?", and its query pieces with `words` in place.
// `dictionary_code` ("KO", "EW" or "WE") ends the dictionary request and is ignored otherwise.
std::string search_request(Service service, std::string_view words,
                           std::string_view dictionary_code = {});

// The Google request of a window's Google mode: prefix, words, suffix. A window whose mode
// was never set has an empty prefix and searches the whole web.
std::string google_request(std::string_view prefix, std::string_view words,
                           std::string_view suffix);

// Asks the infoseek translation service for `page_address` translated from English to
// Japanese.
std::string translation_request(std::string_view page_address);

// What selecting one of a window's six mode options stores in its hidden mode labels; an
// empty optional leaves that label as it is.
struct ModeOption {
  std::string_view control;                         // "Option1" ... "Option6"
  std::optional<std::string_view> google_suffix;    // Label2
  std::optional<std::string_view> google_prefix;    // Label3
  std::optional<std::string_view> dictionary_code;  // Label5
};
std::span<const ModeOption> mode_options();

// The suffix of the Japanese-pages Google mode.
inline constexpr std::string_view kJapanesePagesSuffix = "&lr=lang_ja";

}  // namespace brivane::core
