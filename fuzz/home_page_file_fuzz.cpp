// Feeds the home page file arbitrary bytes and texts.
//
// Each input is used twice:
//  1. as the bytes of Home.txt: reading must not crash, and gives UTF-8 without CR; a first
//     line of plain ASCII comes back exactly;
//  2. as a text to save (without CRs): after the save, reading gives exactly the text back,
//     one CR LF line in the file. Only a text that code page 932 cannot hold exactly (also one
//     it would write as a look-alike, such as U+00A5 as the backslash byte) is refused as
//     NotEncodable, and a refused save leaves the old file byte for byte.

#include <glib.h>
#include <glibmm/convert.h>
#include <glibmm/error.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "home_page_file.h"

namespace {

namespace fs = std::filesystem;
using brivane::core::read_home_page_file;
using brivane::core::save_home_page_file;
using brivane::core::SaveOutcome;

// The longest first line the reader takes.
constexpr std::size_t kMaxLineBytes = 2 * 1024 * 1024;

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "home_page_file_fuzz: %s", what);
  for (const unsigned char byte : detail) {
    std::fprintf(stderr, " %02X", byte);
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// One folder per fuzzing process, under TMPDIR; scripts/fuzz.sh removes it afterwards.
const fs::path& scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "brivane-home-fuzz.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      fail("cannot make a scratch folder");
    }
    fs::create_directory(fs::path(pattern) / "read");
    fs::create_directory(fs::path(pattern) / "save");
    return fs::path(pattern);
  }();
  return folder;
}

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    fail("cannot write the scratch file");
  }
}

// A file's bytes, with a missing file kept apart from an empty one.
struct FileState {
  bool exists = false;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

FileState state_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return {};
  }
  return {true, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

std::size_t entry_count(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// UTF-8 in every piece between NULs: g_utf8_validate_len takes no NUL, a read line may hold one.
bool valid_utf8(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nul = std::min(text.find('\0', start), text.size());
    if (!g_utf8_validate_len(text.data() + start, nul - start, nullptr)) {
      return false;
    }
    start = nul + 1;
  }
  return true;
}

// Half the inputs are read as UTF-8 with the invalid bytes dropped; the other half as 16-bit
// code points, which reaches the kanji and symbols that byte mutations rarely spell. CRs are
// left out: a text with a CR is never read back whole.
std::string text_from(const std::uint8_t* data, std::size_t size) {
  std::string text;
  if (size == 0) {
    return text;
  }
  const bool code_points = data[0] & 1;
  ++data;
  --size;
  if (code_points) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
      const gunichar point = (static_cast<gunichar>(data[i]) << 8) | data[i + 1];
      if (point == '\r' || (point >= 0xD800 && point <= 0xDFFF)) {
        continue;
      }
      char utf8[6];
      text.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(point, utf8)));
    }
    return text;
  }
  const char* next = reinterpret_cast<const char*>(data);
  const char* const end = next + size;
  while (next < end) {
    if (*next == '\0') {
      text += '\0';
      ++next;
      continue;
    }
    const gunichar point = g_utf8_get_char_validated(next, end - next);
    if (point == static_cast<gunichar>(-1) || point == static_cast<gunichar>(-2)) {
      ++next;
      continue;
    }
    const char* after = g_utf8_next_char(next);
    if (point != '\r') {
      text.append(next, after);
    }
    next = after;
  }
  return text;
}

// Whether code page 932 holds `text` exactly: it converts, and converts back to itself.
bool code_page_932_holds(const std::string& text) {
  try {
    return Glib::convert(Glib::convert(text, "CP932", "UTF-8"), "UTF-8", "CP932") == text;
  } catch (const Glib::Error&) {
    return false;
  }
}

void check_read(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = scratch() / "read" / "Home.txt";
  write_bytes(file, bytes);
  const std::string text = read_home_page_file(file);
  if (text.find('\r') != std::string::npos) {
    fail("the text read holds a CR:", text);
  }
  if (!valid_utf8(text)) {
    fail("the text read is not UTF-8:", text);
  }
  const std::string_view line = bytes.substr(0, bytes.find('\r'));
  bool ascii = true;
  for (const unsigned char byte : line) {
    ascii = ascii && byte < 0x80;
  }
  if (ascii && line.size() <= kMaxLineBytes && text != line) {
    fail("an ASCII first line did not come back as it is:", line);
  }
}

void check_save(const std::uint8_t* data, std::size_t size) {
  const std::string text = text_from(data, size);
  const fs::path folder = scratch() / "save";
  const fs::path file = folder / "Home.txt";
  const FileState before = state_of(file);

  const SaveOutcome outcome = save_home_page_file(file, text);
  if (entry_count(folder) != (outcome == SaveOutcome::Saved || before.exists ? 1u : 0u)) {
    fail("the save left other files beside Home.txt for", text);
  }
  if (outcome == SaveOutcome::NotEncodable) {
    if (state_of(file) != before) {
      fail("a refused save changed the old file, text:", text);
    }
    if (code_page_932_holds(text)) {
      fail("a text code page 932 holds was refused:", text);
    }
    return;
  }
  if (outcome != SaveOutcome::Saved) {
    fail("the save failed in a writable folder, text:", text);
  }

  const FileState after = state_of(file);
  if (!after.exists || !after.bytes.ends_with("\r\n") ||
      after.bytes.find('\r') != after.bytes.size() - 2) {
    fail("the saved file is not one line ended by CR LF:", after.bytes);
  }
  if (after.bytes.size() - 2 > kMaxLineBytes) {
    return;
  }
  const std::string read = read_home_page_file(file);
  if (read != text) {
    fail("the text read back differs from the text saved:", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_read(data, size);
  check_save(data, size);
  return 0;
}
