// Feeds the readable form of addresses arbitrary addresses (any bytes, invalid UTF-8 and NULs
// included), as a hostile page can make the engine report. The input is used as it is, and
// with "http://" in front so that most inputs are web addresses.
//
// For every address:
//  - read back as the Go button reads it, the readable form gives the address itself reads
//    as (escapes compared in upper case);
//  - the readable form of the readable form is the same: nothing is decoded in two steps;
//  - decoding adds none of the signs that split an address ("/", "?", "#", "&", "=", "+", ...)
//    and none of the characters that hide or turn around text (controls, spaces, bidi
//    controls, zero-width characters).

#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "readable_address.h"
#include "typed_address.h"

namespace {

using namespace brivane::core;

[[noreturn]] void fail(const char* what, std::string_view address, std::string_view shown) {
  std::fprintf(stderr, "readable_address_fuzz: %s\n  address:", what);
  for (const unsigned char byte : address) {
    std::fprintf(stderr, " %02X", byte);
  }
  std::fprintf(stderr, "\n  shown:  ");
  for (const unsigned char byte : shown) {
    std::fprintf(stderr, " %02X", byte);
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

std::optional<std::string> read_back(std::string_view text) {
  auto address = address_to_load(text, GoRule::WebAddress);
  if (!address) {
    return std::nullopt;
  }
  std::string& read = *address;
  for (std::size_t i = 0; i + 2 < read.size(); ++i) {
    if (read[i] == '%' && g_ascii_isxdigit(read[i + 1]) && g_ascii_isxdigit(read[i + 2])) {
      read[i + 1] = g_ascii_toupper(read[i + 1]);
      read[i + 2] = g_ascii_toupper(read[i + 2]);
    }
  }
  return address;
}

std::size_t count_of(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// Signs that split an address, and characters that hide or reorder what it says, in UTF-8.
constexpr std::string_view kMustNotAppear[] = {
    "/",
    "\\",
    "?",
    "#",
    "&",
    "=",
    "+",
    ";",
    "@",
    ":",
    " ",
    "\t",
    "\n",
    "\r",
    "\xC2\x85",  // next line (C1)
    "\xC2\xA0",
    "\xE3\x80\x80",
    "\xE2\x80\x82",  // spaces
    "\xE2\x80\xA8",
    "\xE2\x80\xA9",  // line and paragraph separators
    "\xE2\x80\x8B",
    "\xE2\x80\x8C",
    "\xE2\x80\x8D",
    "\xEF\xBB\xBF",  // zero-width characters
    "\xE2\x80\x8E",
    "\xE2\x80\x8F",
    "\xD8\x9C",  // direction marks
    "\xE2\x80\xAA",
    "\xE2\x80\xAB",
    "\xE2\x80\xAC",
    "\xE2\x80\xAD",
    "\xE2\x80\xAE",
    "\xE2\x81\xA6",
    "\xE2\x81\xA7",
    "\xE2\x81\xA8",
    "\xE2\x81\xA9",  // bidi controls
    "\xE3\x85\xA4",
    "\xEF\xBE\xA0",  // Hangul fillers
};

void check(std::string_view address) {
  const std::string shown = readable_address(address);
  if (read_back(shown) != read_back(address)) {
    fail("the readable form reads back to another address", address, shown);
  }
  if (readable_address(shown) != shown) {
    fail("the readable form changes again when made readable", address, shown);
  }
  for (const std::string_view piece : kMustNotAppear) {
    if (count_of(shown, piece) > count_of(address, piece)) {
      fail("decoding added a sign or a hiding character", address, shown);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(input);
  check("http://" + std::string(input));
  return 0;
}
