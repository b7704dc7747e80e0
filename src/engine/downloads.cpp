#include "downloads.h"

#include <webkit/webkit.h>

#include <system_error>
#include <utility>
#include <vector>

#include "download_names.h"

namespace brivane::engine {
namespace {

namespace fs = std::filesystem;

// The engine writes a download into "<destination>.wkdownload" until it is complete.
constexpr char kPartialSuffix[] = ".wkdownload";

// Removes what a cancelled download wrote. The engine removes its partial file in its own time;
// the program may end before then.
void remove_partial(const fs::path& destination) {
  if (!destination.empty()) {
    std::error_code ignored;
    fs::remove(destination.string() + kPartialSuffix, ignored);
  }
}

// A download still running when the session's owner went: it keeps the session until it has
// ended, then goes.
struct Leftover {
  Leftover(WebKitNetworkSession* session, WebKitDownload* download)
      : session(take_ref(session)), download(take_ref(download)), handlers(download) {}

  static void on_finished(WebKitDownload*, gpointer leftover) {
    delete static_cast<Leftover*>(leftover);
  }

  GObjectPtr<WebKitNetworkSession> session;
  GObjectPtr<WebKitDownload> download;
  SignalHandlers handlers;
};

}  // namespace

// One download, from its start until it ends.
struct Downloads::Running {
  Running(Downloads& downloads, WebKitDownload* download, unsigned long serial)
      : downloads(downloads), serial(serial), download(take_ref(download)), handlers(download) {}

  Downloads& downloads;
  const unsigned long serial;
  GObjectPtr<WebKitDownload> download;
  SignalHandlers handlers;
  std::string name;  // the name it is saved under, once its response named it
  fs::path path;     // where it is saved, once that is decided
  bool failed = false;
  bool cancelled = false;  // by the user or by its window going
  // The page may not start it: cancelled at once and never reported.
  bool refused = false;
};

Downloads::Downloads(WebKitNetworkSession* session)
    : session_(session), session_handlers_(session) {
  session_handlers_.connect("download-started", G_CALLBACK(&Downloads::on_download_started), this);
}

// Cancelling may report at once: what is running is taken out first, so those reports find
// nothing to tell and nothing left to change. WebKit may crash at the end of a download cancelled
// twice: one cancelled already is left to end.
Downloads::~Downloads() {
  watches_.clear();
  const auto ending = std::exchange(running_, {});
  for (const auto& [serial, running] : ending) {
    auto* leftover = new Leftover(session_, running->download.get());
    leftover->handlers.connect("finished", G_CALLBACK(&Leftover::on_finished), leftover);
    if (!std::exchange(running->cancelled, true)) {
      webkit_download_cancel(running->download.get());
      remove_partial(running->path);
    }
  }
}

void Downloads::watch(WebKitWebView* view, Watch watch) {
  watches_.insert_or_assign(view, std::move(watch));
}

void Downloads::unwatch(WebKitWebView* view) {
  watches_.erase(view);
}

void Downloads::cancel(unsigned long serial) {
  const auto found = running_.find(serial);
  // WebKit may crash at the end of a download cancelled twice.
  if (found == running_.end() || std::exchange(found->second->cancelled, true)) {
    return;
  }
  Running& running = *found->second;
  const fs::path destination = running.path;
  // The download may end, and its record go, inside the call.
  const GObjectPtr<WebKitDownload> download = take_ref(running.download.get());
  webkit_download_cancel(download.get());
  remove_partial(destination);
}

void Downloads::cancel_all_of(WebKitWebView* view) {
  std::vector<unsigned long> of_view;
  for (const auto& [serial, running] : running_) {
    if (webkit_download_get_web_view(running->download.get()) == view) {
      of_view.push_back(serial);
    }
  }
  for (const unsigned long serial : of_view) {
    cancel(serial);
  }
}

void Downloads::tell(const Running& running, DownloadEvent event, const std::string& text) const {
  WebKitWebView* view = webkit_download_get_web_view(running.download.get());
  const auto watch = watches_.find(view);
  if (view != nullptr && watch != watches_.end()) {
    watch->second.report(running.serial, event, text);
  }
}

void Downloads::on_download_started(WebKitNetworkSession*, WebKitDownload* download,
                                    gpointer self) {
  auto* downloads = static_cast<Downloads*>(self);
  const unsigned long serial = ++downloads->last_serial_;
  Running& running =
      *(downloads->running_[serial] = std::make_unique<Running>(*downloads, download, serial));
  running.handlers.connect("decide-destination", G_CALLBACK(&Downloads::on_decide_destination),
                           &running);
  running.handlers.connect("failed", G_CALLBACK(&Downloads::on_failed), &running);
  running.handlers.connect("finished", G_CALLBACK(&Downloads::on_finished), &running);
  const auto watch = downloads->watches_.find(webkit_download_get_web_view(download));
  if (watch != downloads->watches_.end() && !watch->second.may_start()) {
    // Not reported, neither here nor as the failure its cancelling brings: a page trying
    // download after download must not fill the notice, nor push the user's saved files off it.
    running.failed = true;
    running.refused = true;
    webkit_download_cancel(download);
  }
}

gboolean Downloads::on_decide_destination(WebKitDownload* download, const gchar* suggested,
                                          gpointer data) {
  auto& running = *static_cast<Running*>(data);
  running.name = core::safe_download_name(suggested != nullptr ? suggested : "");
  const fs::path folder = core::downloads_folder();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    webkit_download_cancel(download);
    return TRUE;
  }
  auto& claimed = running.downloads.claimed_;
  running.path = core::unused_download_path(
      folder, running.name, [&claimed](const fs::path& path) { return claimed.contains(path); });
  claimed.insert(running.path);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, running.path.c_str());
  running.downloads.tell(running, DownloadEvent::Started,
                         "ダウンロードしています: " + running.path.filename().string());
  return TRUE;
}

void Downloads::on_failed(WebKitDownload* download, GError*, gpointer data) {
  auto& running = *static_cast<Running*>(data);
  running.failed = true;
  if (running.refused) {
    return;
  }
  // One that failed before its response named it has only its address to show.
  std::string shown = running.name;
  if (shown.empty()) {
    const char* address = webkit_uri_request_get_uri(webkit_download_get_request(download));
    shown = address != nullptr ? address : "";
  }
  if (running.cancelled) {
    running.downloads.tell(running, DownloadEvent::Cancelled,
                           "ダウンロードを中止しました: " + shown);
  } else {
    running.downloads.tell(running, DownloadEvent::Failed,
                           "ダウンロードできませんでした: " + shown);
  }
}

// Comes after "failed" too, so it reports only a download that did not fail. The download's
// record goes here.
void Downloads::on_finished(WebKitDownload*, gpointer data) {
  auto& running = *static_cast<Running*>(data);
  Downloads& downloads = running.downloads;
  if (!running.path.empty()) {
    downloads.claimed_.erase(running.path);
    if (!running.failed) {
      downloads.tell(running, DownloadEvent::Saved, "保存しました: " + running.path.string());
    }
  }
  downloads.running_.erase(running.serial);
}

}  // namespace brivane::engine
