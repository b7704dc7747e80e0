#pragma once

#include <sigc++/functors/slot.h>

#include <string>

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Saves every download of `session` into the downloads folder under a safe, unused name and
// tells the view it came from what happened (see watch_downloads).
void save_downloads(WebKitNetworkSession* session);

enum class DownloadEvent {
  Started,    // "ダウンロードしています: <name>"
  Saved,      // "保存しました: <path>"
  Failed,     // "ダウンロードできませんでした: <name>"
  Cancelled,  // "ダウンロードを中止しました: <name>"
};

// How the downloads of one view are looked after. The view keeps this as long as it lives;
// slots bound to trackable objects stop acting when those objects go.
struct DownloadWatch {
  // Whether a download the view starts now may go on; a refused one is cancelled at once.
  sigc::slot<bool()> may_start;
  // What happened to `download` (numbered `serial`, which no other download of the run
  // shares), with the text to show.
  sigc::slot<void(unsigned long serial, WebKitDownload* download, DownloadEvent event,
                  const std::string& text)>
      report;
};
void watch_downloads(WebKitWebView* view, DownloadWatch watch);
// The view's downloads are told to nobody any more.
void unwatch_downloads(WebKitWebView* view);

// Cancels `download` if it still runs and removes what it has written.
void cancel_download(WebKitDownload* download);
// Cancels every download of `view` that still runs (its window is going).
void cancel_downloads(WebKitWebView* view);

}  // namespace brivane::engine
