#include "readable_address.h"

#include <glib.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "web_address.h"

namespace brivane::core {
namespace {

// Host names

// Japanese characters that look like "/", "\" or "-". Japanese may share a label with Latin,
// so "comノlogin" would read as "com/login" and "tokyoー" as "tokyo-".
constexpr UChar32 kPunctuationLookalikes[] = {
    0x30CE, 0x30BD, 0x30BE, 0x30F3,  // ノ ソ ゾ ン
    0x4E36, 0x4E3F, 0x4E40, 0x4E41,  // 丶 丿 乀 乁
    0x30FC, 0x4E00,                  // ー 一
};

struct CloseSpoofChecker {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Checks one label: its scripts mix no more than Highly Restrictive allows (one script, or
// Latin with Han and kana, with Han and Bopomofo, or with Han and Hangul), every character is
// in the recommended set of UTS #39 (or is "-"), and it has no invisible sequences, no mix of
// number systems and no dot hidden in a letter.
const USpoofChecker* label_checker() {
  static const std::unique_ptr<USpoofChecker, CloseSpoofChecker> checker([] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, CloseSpoofChecker> made(uspoof_open(&status));
    USet* allowed = uset_openEmpty();
    uset_addAll(allowed, uspoof_getRecommendedSet(&status));
    uset_add(allowed, '-');
    uspoof_setAllowedChars(made.get(), allowed, &status);  // takes a copy
    uset_close(allowed);
    uspoof_setRestrictionLevel(made.get(), USPOOF_HIGHLY_RESTRICTIVE);
    uspoof_setChecks(made.get(),
                     USPOOF_RESTRICTION_LEVEL | USPOOF_CHAR_LIMIT | USPOOF_INVISIBLE |
                         USPOOF_MIXED_NUMBERS | USPOOF_HIDDEN_OVERLAY,
                     &status);
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }());
  return checker.get();
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<UChar32> characters(std::string_view text) {
  std::vector<UChar32> found;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    found.push_back(c);
  }
  return found;
}

// Right-to-left letters and Arabic digits reorder the text around them, so that labels or
// path segments show in another order than they are read.
bool is_right_to_left(UChar32 c) {
  const UCharDirection direction = u_charDirection(c);
  return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC ||
         direction == U_ARABIC_NUMBER;
}

bool is_japanese(UChar32 c) {
  return uscript_hasScript(c, USCRIPT_HAN) || uscript_hasScript(c, USCRIPT_HIRAGANA) ||
         uscript_hasScript(c, USCRIPT_KATAKANA);
}

// A punctuation lookalike is shown only among Japanese characters: every neighbour it has in
// its label is Japanese, and it has one at least.
bool lookalike_stands_alone(const std::vector<UChar32>& label, std::size_t at) {
  const bool has_before = at > 0;
  const bool has_after = at + 1 < label.size();
  return (!has_before && !has_after) || (has_before && !is_japanese(label[at - 1])) ||
         (has_after && !is_japanese(label[at + 1]));
}

std::optional<std::string> skeleton_of(const USpoofChecker* checker, std::string_view label) {
  std::string skeleton(2 * label.size(), '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uspoof_getSkeletonUTF8(checker, 0, label.data(), static_cast<int32_t>(label.size()),
                               skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      skeleton.resize(static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) {
      return std::nullopt;
    }
    skeleton.resize(static_cast<std::size_t>(length));
    return skeleton;
  }
  return std::nullopt;
}

bool label_may_show(std::string_view label) {
  if (is_ascii(label)) {
    return true;
  }
  const USpoofChecker* checker = label_checker();
  UErrorCode status = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(label.size());
  if (checker == nullptr ||
      uspoof_check2UTF8(checker, label.data(), length, nullptr, &status) != 0 ||
      U_FAILURE(status)) {
    return false;
  }
  // A label whose confusable skeleton is ASCII looks like an ASCII name: "аррӏе" in Cyrillic
  // as "apple", "ɡoogle" with a Latin script g as "google".
  const auto skeleton = skeleton_of(checker, label);
  if (!skeleton || is_ascii(*skeleton)) {
    return false;
  }
  const std::vector<UChar32> text = characters(label);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_right_to_left(text[i]) ||
        (std::ranges::find(kPunctuationLookalikes, text[i]) != std::end(kPunctuationLookalikes) &&
         lookalike_stands_alone(text, i))) {
      return false;
    }
  }
  return true;
}

bool has_international_label(std::string_view host) {
  for (std::size_t start = 0; start <= host.size();) {
    const std::size_t end = std::min(host.find('.', start), host.size());
    if (end - start >= 4 && g_ascii_strncasecmp(host.data() + start, "xn--", 4) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Path, query and fragment

// The byte that an escape at `at` stands for, or -1 when no escape starts there.
int escaped_byte(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || text[at] != '%') {
    return -1;
  }
  const int high = g_ascii_xdigit_value(text[at + 1]);
  const int low = g_ascii_xdigit_value(text[at + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Whether a decoded character may stand in the address as itself. Spaces, controls, format
// and invisible characters (bidi controls, joiners, fillers, variation selectors) would hide
// what the address holds, and right-to-left text reorders it. A combining mark is shown only
// on a character that was decoded too, never on an ASCII "/", "." or "=" it could disguise.
bool may_show(UChar32 c, bool follows_decoded) {
  switch (static_cast<UCharCategory>(u_charType(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
      if (!follows_decoded) {
        return false;
      }
      break;
    default:
      break;
  }
  return c >= 0x80 && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
         !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) && !is_right_to_left(c);
}

std::string readable_escapes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  bool follows_decoded = false;
  for (std::size_t i = 0; i < text.size();) {
    // Up to four escapes in a row: enough for any one UTF-8 character.
    uint8_t bytes[4];
    int32_t count = 0;
    for (int byte; count < 4 && (byte = escaped_byte(text, i + 3 * count)) >= 0; ++count) {
      bytes[count] = static_cast<uint8_t>(byte);
    }
    if (count == 0) {
      shown += text[i++];
      follows_decoded = false;
      continue;
    }
    int32_t length = 0;
    UChar32 c;
    U8_NEXT(bytes, length, count, c);  // c < 0: no valid UTF-8 character
    follows_decoded = c >= 0 && may_show(c, follows_decoded);
    if (follows_decoded) {
      shown.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
      i += 3 * static_cast<std::size_t>(length);
    } else {
      shown.append(text.substr(i, 3));
      i += 3;
    }
  }
  return shown;
}

}  // namespace

// The host is judged as a whole: labels are checked one by one (a Japanese name under ".com"
// is fine), but when one label may mislead, the whole host keeps its ASCII form. A host is read
// as one name: showing the rest of it readable would lend the suspicious label the trust of
// its neighbours, and a host left wholly in ASCII shows plainly that something is unusual.
std::string readable_host(std::string_view host) {
  if (!has_international_label(host)) {
    return std::string(host);
  }
  // Only a name that turns back into exactly this host is shown: what is shown then reaches
  // this host and no other.
  const auto unicode = host_to_unicode(host);
  if (!unicode || host_to_ascii(*unicode) != host) {
    return std::string(host);
  }
  for (std::size_t start = 0; start <= unicode->size();) {
    const std::size_t end = std::min(unicode->find('.', start), unicode->size());
    if (!label_may_show(std::string_view(*unicode).substr(start, end - start))) {
      return std::string(host);
    }
    start = end + 1;
  }
  return *unicode;
}

std::string readable_address(std::string_view address) {
  const auto parts = split_web_address(address);
  if (!parts) {
    return std::string(address);
  }
  return std::string(parts->head) + readable_host(parts->host) + readable_escapes(parts->tail);
}

}  // namespace brivane::core
