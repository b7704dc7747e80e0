/*
 * Turns selected page text into search words in one pass over a UTF-8-validated copy, collapsing
 * white space and counting kept characters, including each separating space, toward
 * kMostSelectedWords.
 */
#include "selected_words.h"

#include <glib.h>

namespace brivane::core {

std::string words_from_selection(std::string_view selected) {
  gchar* valid = g_utf8_make_valid(selected.data(), static_cast<gssize>(selected.size()));
  std::string words;
  std::size_t characters = 0;
  bool space_pending = false;
  for (const gchar* at = valid; *at != '\0' && characters < kMostSelectedWords;
       at = g_utf8_next_char(at)) {
    const gunichar character = g_utf8_get_char(at);
    if (g_unichar_isspace(character)) {
      // The flag is set only after a kept character, so leading white space adds nothing and a run
      // sets it once.
      space_pending = !words.empty();
      continue;
    }
    if (g_unichar_iscntrl(character)) {
      continue;
    }
    if (space_pending) {
      words += ' ';
      ++characters;
      space_pending = false;
      if (characters == kMostSelectedWords) {
        break;
      }
    }
    const gchar* next = g_utf8_next_char(at);
    words.append(at, static_cast<std::size_t>(next - at));
    ++characters;
  }
  g_free(valid);
  // A trailing space remains only when a separator reached the limit, so the result is then one
  // character short of it.
  if (!words.empty() && words.back() == ' ') {
    words.pop_back();
  }
  return words;
}

}  // namespace brivane::core
