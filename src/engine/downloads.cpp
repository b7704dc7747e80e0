#include "downloads.h"

#include "download_names.h"

#include <glib.h>
#include <glibmm/miscutils.h>
#include <webkit/webkit.h>

#include <set>
#include <system_error>
#include <utility>

namespace brivane::engine {
namespace {

namespace fs = std::filesystem;

// Keys of what a download carries along: the path it is saved to, its name, whether it failed.
constexpr char kPathKey[] = "brivane-download-path";
constexpr char kNameKey[] = "brivane-download-name";
constexpr char kFailedKey[] = "brivane-download-failed";

constexpr char kNoticeKey[] = "brivane-download-notice";
using Notice = sigc::slot<void(const std::string&)>;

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
  if (auto* notice = static_cast<Notice*>(g_object_get_data(G_OBJECT(view), kNoticeKey))) {
    (*notice)(text);
  }
}

const char* carried(WebKitDownload* download, const char* key) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(download), key));
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const std::string name = core::safe_download_name(suggested != nullptr ? suggested : "");
  g_object_set_data_full(G_OBJECT(download), kNameKey, g_strdup(name.c_str()), g_free);
  const fs::path folder = core::downloads_folder();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const fs::path path = core::unused_download_path(
      folder, name, [](const fs::path& candidate) { return claimed().contains(candidate); });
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

void save_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void set_download_notice(WebKitWebView* view, Notice notice) {
  g_object_set_data_full(G_OBJECT(view), kNoticeKey, new Notice(std::move(notice)),
                         [](gpointer data) { delete static_cast<Notice*>(data); });
}

}  // namespace brivane::engine
