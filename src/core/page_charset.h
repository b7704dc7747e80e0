#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// The character set a page that declares none is read in at first, as on Japanese systems.
inline constexpr std::string_view kDefaultPageCharset = "Shift_JIS";

// How the engine read a page, and whether the page said how to.
struct ReadPage {
  bool declared_by_server = false;    // a charset in the Content-Type header
  bool declared_in_document = false;  // <meta charset>, <meta http-equiv> or an XML declaration
  std::string read_as;                // the character set the engine decoded it with
};

// The character set `bytes` (the start of a page) are written in, when the detector is sure of
// one Japanese pages use: "Shift_JIS", "EUC-JP", "ISO-2022-JP" or "UTF-8" (the engine's names).
// Pure ASCII and anything else give nothing.
std::optional<std::string> detect_japanese_charset(std::string_view bytes);

// Whether `page` may be read again at all. A page that declares its character set is never
// second-guessed, nor one the engine read in anything but `assumed` (the default in effect): the
// engine then found a label of its own, such as a byte order mark.
bool may_read_again(const ReadPage& page, std::string_view assumed);

// The character set to read `page` again in, or nothing when it stays as it is: when it may be
// read again and its bytes are in another character set than it was read in.
std::optional<std::string> charset_to_read_again(const ReadPage& page, std::string_view assumed,
                                                 std::string_view bytes);

}  // namespace brivane::core
