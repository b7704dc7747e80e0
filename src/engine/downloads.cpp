#include "downloads.h"

#include "download_names.h"

#include <glib.h>
#include <glibmm/miscutils.h>
#include <webkit/webkit.h>

#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace brivane::engine {
namespace {

namespace fs = std::filesystem;

// Keys of what a download carries along: the path it is saved to, its name, whether it failed.
constexpr char kPathKey[] = "brivane-download-path";
constexpr char kNameKey[] = "brivane-download-name";
constexpr char kFailedKey[] = "brivane-download-failed";

constexpr char kWatchKey[] = "brivane-download-watch";
constexpr char kCancelledKey[] = "brivane-download-cancelled";
// Set on a download the page may not start, which is cancelled at once and never reported.
constexpr char kRefusedKey[] = "brivane-download-refused";
constexpr char kSerialKey[] = "brivane-download-serial";
// The engine writes a download into "<destination>.wkdownload" until it is complete.
constexpr char kPartialSuffix[] = ".wkdownload";

DownloadWatch* watch_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  return view != nullptr ? static_cast<DownloadWatch*>(g_object_get_data(G_OBJECT(view), kWatchKey))
                         : nullptr;
}

// Downloads that have not ended yet, each holding a reference.
std::set<WebKitDownload*>& running() {
  static std::set<WebKitDownload*> downloads;
  return downloads;
}

// Destinations given to downloads still running. WebKit creates the file only once the download
// starts writing, so without this two downloads of one name could be given the same path.
std::set<fs::path>& claimed() {
  static std::set<fs::path> paths;
  return paths;
}

void tell(WebKitDownload* download, DownloadEvent event, const std::string& text) {
  if (DownloadWatch* watch = watch_of(download)) {
    const auto serial = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(download), kSerialKey));
    watch->report(serial, download, event, text);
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
  tell(download, DownloadEvent::Started, "ダウンロードしています: " + path.filename().string());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
  g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
  if (carried(download, kRefusedKey) != nullptr) {
    return;
  }
  const char* name = carried(download, kNameKey);
  if (name == nullptr) {
    // It failed before its response named it: the address is all there is.
    name = webkit_uri_request_get_uri(webkit_download_get_request(download));
  }
  const std::string shown = name != nullptr ? name : "";
  if (carried(download, kCancelledKey) != nullptr) {
    tell(download, DownloadEvent::Cancelled, "ダウンロードを中止しました: " + shown);
  } else {
    tell(download, DownloadEvent::Failed, "ダウンロードできませんでした: " + shown);
  }
}

// Comes after "failed" too, so it reports only a download that did not fail.
void on_finished(WebKitDownload* download, gpointer) {
  const char* path = carried(download, kPathKey);
  if (path != nullptr) {
    claimed().erase(path);
  }
  if (path != nullptr && carried(download, kFailedKey) == nullptr) {
    tell(download, DownloadEvent::Saved, std::string("保存しました: ") + path);
  }
  if (running().erase(download) > 0) {
    g_object_unref(download);
  }
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  static gsize serial = 0;
  g_object_set_data(G_OBJECT(download), kSerialKey, GSIZE_TO_POINTER(++serial));
  running().insert(WEBKIT_DOWNLOAD(g_object_ref(download)));
  DownloadWatch* watch = watch_of(download);
  if (watch != nullptr && !watch->may_start()) {
    // Not reported, neither here nor as the failure its cancelling brings: a page trying
    // download after download must not fill the notice, nor push the user's saved files off it.
    g_object_set_data(G_OBJECT(download), kFailedKey, GINT_TO_POINTER(1));
    g_object_set_data(G_OBJECT(download), kRefusedKey, GINT_TO_POINTER(1));
    webkit_download_cancel(download);
  }
}

}  // namespace

void save_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

void watch_downloads(WebKitWebView* view, DownloadWatch watch) {
  g_object_set_data_full(G_OBJECT(view), kWatchKey, new DownloadWatch(std::move(watch)),
                         [](gpointer data) { delete static_cast<DownloadWatch*>(data); });
}

void unwatch_downloads(WebKitWebView* view) {
  g_object_set_data(G_OBJECT(view), kWatchKey, nullptr);
}

void cancel_download(WebKitDownload* download) {
  if (!running().contains(download)) {
    return;
  }
  g_object_set_data(G_OBJECT(download), kCancelledKey, GINT_TO_POINTER(1));
  webkit_download_cancel(download);
  // The engine removes its partial file in its own time; the program may end before then.
  if (const char* path = carried(download, kPathKey)) {
    std::error_code ignored;
    fs::remove(std::string(path) + kPartialSuffix, ignored);
  }
}

void cancel_downloads(WebKitWebView* view) {
  std::vector<WebKitDownload*> of_view;
  for (WebKitDownload* download : running()) {
    if (webkit_download_get_web_view(download) == view) {
      of_view.push_back(download);
    }
  }
  for (WebKitDownload* download : of_view) {
    cancel_download(download);
  }
}

}  // namespace brivane::engine
