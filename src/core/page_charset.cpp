/*
 * Decides whether a page that declared no character set should be decoded again in the set
 * uchardet finds in its bytes. charset_to_read_again first asks may_read_again, which turns down
 * pages labelled by the server or the document and pages read in anything but the assumed default.
 * It then runs detect_japanese_charset, and answers only when the detected set differs from the
 * one already used. Detection maps detector names to engine names through kJapaneseCharsets, so a
 * set outside that table gives nothing.
 */
#include "page_charset.h"

#include <glib.h>
#include <uchardet.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace brivane::core {
namespace {

// The detector settles long before this on any real page; the cap bounds the time a huge one
// takes.
constexpr std::size_t kBytesLooked = 1024 * 1024;

// The detector's names for the character sets Japanese pages use, and the engine's.
constexpr std::pair<const char*, const char*> kJapaneseCharsets[] = {
    {"SHIFT_JIS", "Shift_JIS"},
    {"EUC-JP", "EUC-JP"},
    {"ISO-2022-JP", "ISO-2022-JP"},
    {"UTF-8", "UTF-8"},
};

// Sizes are compared first so that the case-blind compare covers the whole of both strings:
// "shift_jis" matches "SHIFT_JIS", but "UTF-8" never matches a longer name that starts with it.
bool same_charset(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         g_ascii_strncasecmp(a.data(), b.data(), static_cast<gsize>(a.size())) == 0;
}

}  // namespace

std::optional<std::string> detect_japanese_charset(std::string_view bytes) {
  // The detector is released by uchardet_delete on every return path.
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
      uchardet_new(), &uchardet_delete);
  bytes = bytes.substr(0, std::min(bytes.size(), kBytesLooked));
  // A nonzero result is taken as failure and gives nothing rather than a guess.
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
    return std::nullopt;
  }
  uchardet_data_end(detector.get());
  const std::string_view found = uchardet_get_charset(detector.get());
  // Any detected name not in the table, such as a set for another language, falls through to
  // nothing.
  for (const auto& [detector_name, engine_name] : kJapaneseCharsets) {
    if (same_charset(found, detector_name)) {
      return engine_name;
    }
  }
  return std::nullopt;
}

bool may_read_again(const ReadPage& page, std::string_view assumed) {
  return !page.declared_by_server && !page.declared_in_document &&
         same_charset(page.read_as, assumed);
}

std::optional<std::string> charset_to_read_again(const ReadPage& page, std::string_view assumed,
                                                 std::string_view bytes) {
  if (!may_read_again(page, assumed)) {
    return std::nullopt;
  }
  std::optional<std::string> detected = detect_japanese_charset(bytes);
  // A page read as "Shift_JIS" whose bytes are detected as "SHIFT_JIS" maps back to "Shift_JIS"
  // and stays as it is; detected "EUC-JP" is returned.
  if (!detected || same_charset(*detected, page.read_as)) {
    return std::nullopt;
  }
  return detected;
}

}  // namespace brivane::core
