#pragma once

#include <sigc++/functors/slot.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "gobject_handles.h"

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

enum class DownloadEvent {
  Started,    // "ダウンロードしています: <name>"
  Saved,      // "保存しました: <path>"
  Failed,     // "ダウンロードできませんでした: <name>"
  Cancelled,  // "ダウンロードを中止しました: <name>"
};

// The downloads of one network session. Each is saved into the downloads folder under a safe,
// unused name, and what happens to it is told to the page view it came from while that view is
// watched. Downloads still running when this goes are cancelled and their partial files
// removed; WebKit reports their end through the session, so the session is kept until then.
// Made by the session's owner, which hands it to every engine of the session.
class Downloads {
 public:
  // How the downloads of one view are looked after.
  struct Watch {
    // Whether a download the view starts now may go on; a refused one is cancelled at once.
    sigc::slot<bool()> may_start;
    // What happened to download `serial` (which no other download of the session shares),
    // with the text to show.
    sigc::slot<void(unsigned long serial, DownloadEvent event, const std::string& text)> report;
  };

  explicit Downloads(WebKitNetworkSession* session);
  ~Downloads();

  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // The downloads `view` starts are told to `watch` from now on, until unwatch(view).
  void watch(WebKitWebView* view, Watch watch);
  void unwatch(WebKitWebView* view);

  // Cancels download `serial` if it still runs and removes what it has written.
  void cancel(unsigned long serial);
  // Cancels every download of `view` that still runs (its window is going).
  void cancel_all_of(WebKitWebView* view);

 private:
  struct Running;

  static void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested,
                                        gpointer running);
  static void on_failed(WebKitDownload* download, GError*, gpointer running);
  static void on_finished(WebKitDownload* download, gpointer running);

  void tell(const Running& running, DownloadEvent event, const std::string& text) const;

  WebKitNetworkSession* session_;
  SignalHandlers session_handlers_;
  std::map<WebKitWebView*, Watch> watches_;
  // Downloads that have not ended yet, by serial.
  std::map<unsigned long, std::unique_ptr<Running>> running_;
  // Destinations given to downloads still running. WebKit creates the file only once the
  // download starts writing, so without this two downloads of one name could be given the same
  // path.
  std::set<std::filesystem::path> claimed_;
  unsigned long last_serial_ = 0;
};

}  // namespace brivane::engine
