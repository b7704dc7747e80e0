#include "browser/downloads.h"

#include <glib.h>
#include <glibmm/miscutils.h>
#include <webkit/webkit.h>

#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace brivane::browser {
namespace {

namespace fs = std::filesystem;

// The longest name given to a download, in bytes. WebKit first writes "<name>.wkdownload", and a
// name already taken gets " (n)" added; both must still fit the 255 bytes file systems allow.
constexpr std::size_t kLongestName = 200;
// An extension longer than this is no extension worth keeping when a name is shortened.
constexpr std::size_t kLongestExtension = 16;
constexpr std::string_view kUnnamed = "download";
// WebKit's name for the file a download is written into before it gets its own name.
constexpr std::string_view kPartialSuffix = ".wkdownload";

// Keys of what a download carries along: the path it is saved to, its name, whether it failed.
constexpr char kPathKey[] = "brivane-download-path";
constexpr char kNameKey[] = "brivane-download-name";
constexpr char kFailedKey[] = "brivane-download-failed";

std::map<WebKitWebView*, std::function<void(const std::string&)>>& notices() {
  static std::map<WebKitWebView*, std::function<void(const std::string&)>> by_view;
  return by_view;
}

// Destinations given to downloads still running. WebKit creates the file only once the download
// starts writing, so without this two downloads of one name could be given the same path.
std::set<fs::path>& claimed() {
  static std::set<fs::path> paths;
  return paths;
}

void tell(WebKitDownload* download, const std::string& text) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) {
    return;
  }
  const auto found = notices().find(view);
  if (found != notices().end()) {
    found->second(text);
  }
}

const char* carried(WebKitDownload* download, const char* key) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(download), key));
}

// Drops NUL, control characters and invisible formatting (a right-to-left override can disguise
// an extension); other bytes that are not UTF-8 become U+FFFD.
std::string visible_characters(std::string_view text) {
  std::string bytes(text);
  std::erase(bytes, '\0');
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string kept;
  for (const gchar* p = valid; *p != '\0'; p = g_utf8_next_char(p)) {
    const GUnicodeType type = g_unichar_type(g_utf8_get_char(p));
    if (type != G_UNICODE_CONTROL && type != G_UNICODE_FORMAT) {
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

bool taken(const fs::path& path) {
  const auto exists = [](const fs::path& candidate) {
    std::error_code error;
    // A dangling link counts: creating the file would follow it. A path that cannot be checked
    // is left to WebKit, which refuses to overwrite.
    const auto type = fs::symlink_status(candidate, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
  };
  return claimed().contains(path) || exists(path) ||
         exists(path.string() + std::string(kPartialSuffix));
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const std::string name = safe_download_name(suggested != nullptr ? suggested : "");
  g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(name.c_str()), g_free);
  const fs::path folder = downloads_folder();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const fs::path path = unused_download_path(folder, name);
  claimed().insert(path);
  g_object_set_data_full(G_OBJECT(download), kPathKey, g_strdup(path.c_str()), g_free);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  tell(download, "ダウンロードしています: " + path.filename().string());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  const char* name = carried(download, kNameKey);
  if (name == nullptr) {
    // It failed before its response named it: the address is all there is.
    name = webkit_uri_request_get_uri(webkit_download_get_request(download));
  }
  tell(download, std::string("ダウンロードできませんでした: ") + (name != nullptr ? name : ""));
}

// Comes after "failed" too, so it reports only a download that did not fail.
void on_finished(WebKitDownload* download, gpointer) {
  const char* path = carried(download, kPathKey);
  if (path != nullptr) {
    claimed().erase(path);
  }
  if (path != nullptr && carried(download, kFailedKey) == nullptr) {
    tell(download, std::string("保存しました: ") + path);
  }
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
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

fs::path unused_download_path(const fs::path& folder, const std::string& name) {
  fs::path path = folder / name;
  const std::string stem = fs::path(name).stem().string();
  const std::string extension = fs::path(name).extension().string();
  for (int n = 1; taken(path); ++n) {
    path = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return path;
}

void save_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void set_download_notice(WebKitWebView* view, std::function<void(const std::string&)> notice) {
  if (notice) {
    notices()[view] = std::move(notice);
  } else {
    notices().erase(view);
  }
}

}  // namespace brivane::browser
