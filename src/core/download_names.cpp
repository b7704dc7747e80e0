#include "download_names.h"

#include <glib.h>
#include <glibmm/miscutils.h>

#include <system_error>

namespace brivane::core {
namespace {

namespace fs = std::filesystem;

// The longest name given to a download, in bytes. WebKit first writes "<name>.wkdownload", and a
// name already taken gets " (n)" added; both must still fit the 255 bytes file systems allow.
constexpr std::size_t kLongestName = 200;
// An extension longer than this is no extension worth keeping when a name is shortened.
constexpr std::size_t kLongestExtension = 16;
constexpr std::string_view kUnnamed = "download";
// The engine's name for the file a download is written into before it gets its own name.
constexpr std::string_view kPartialSuffix = ".wkdownload";

// Drops NUL, control characters, the line and paragraph separators (U+2028, U+2029: line breaks
// in all but name) and invisible formatting (a right-to-left override can disguise an
// extension); other bytes that are not UTF-8 become U+FFFD.
std::string visible_characters(std::string_view text) {
  std::string bytes(text);
  std::erase(bytes, '\0');
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string kept;
  for (const gchar* p = valid; *p != '\0'; p = g_utf8_next_char(p)) {
    const GUnicodeType type = g_unichar_type(g_utf8_get_char(p));
    if (type != G_UNICODE_CONTROL && type != G_UNICODE_FORMAT && type != G_UNICODE_LINE_SEPARATOR &&
        type != G_UNICODE_PARAGRAPH_SEPARATOR) {
      kept.append(p, static_cast<const char*>(g_utf8_next_char(p)));
    }
  }
  g_free(valid);
  return kept;
}

// Drops white space (the ideographic space included) from both ends.
std::string trimmed(const std::string& text) {
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && g_unichar_isspace(g_utf8_get_char(begin))) {
    begin = g_utf8_next_char(begin);
  }
  while (end > begin) {
    const char* last = g_utf8_prev_char(end);
    if (!g_unichar_isspace(g_utf8_get_char(last))) {
      break;
    }
    end = last;
  }
  return std::string(begin, end);
}

// Cuts a long name down to kLongestName bytes, on a character boundary, keeping its extension.
std::string shortened(const std::string& name) {
  if (name.size() <= kLongestName) {
    return name;
  }
  std::string extension = fs::path(name).extension().string();
  if (extension.size() > kLongestExtension) {
    extension.clear();
  }
  std::size_t cut = kLongestName - extension.size();
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return name.substr(0, cut) + extension;
}

bool taken(const fs::path& path, const std::function<bool(const fs::path&)>& claimed) {
  const auto exists = [](const fs::path& candidate) {
    std::error_code error;
    // A dangling link counts: creating the file would follow it. A path that cannot be checked
    // is left to WebKit, which refuses to overwrite.
    const auto type = fs::symlink_status(candidate, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
  };
  return claimed(path) || exists(path) || exists(path.string() + std::string(kPartialSuffix));
}

}  // namespace

fs::path downloads_folder() {
  const std::string special = Glib::get_user_special_dir(Glib::UserDirectory::DOWNLOAD);
  if (!special.empty()) {
    return special;
  }
  return fs::path(Glib::get_home_dir()) / "Downloads";
}

std::string safe_download_name(std::string_view suggested) {
  std::string name = visible_characters(suggested);
  const auto separator = name.find_last_of("/\\");
  if (separator != std::string::npos) {
    name.erase(0, separator + 1);
  }
  name = trimmed(name);
  name.erase(0, name.find_first_not_of('.'));
  name = shortened(trimmed(name));
  return name.empty() ? std::string(kUnnamed) : name;
}

fs::path unused_download_path(const fs::path& folder, const std::string& name,
                              const std::function<bool(const fs::path&)>& claimed) {
  fs::path path = folder / name;
  const std::string stem = fs::path(name).stem().string();
  const std::string extension = fs::path(name).extension().string();
  for (int n = 1; taken(path, claimed); ++n) {
    path = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return path;
}

}  // namespace brivane::core
