#pragma once

#include <functional>
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Saves every download of `session` into the downloads folder under a safe, unused name and
// tells the view it came from what happened (see set_download_notice).
void save_downloads(WebKitNetworkSession* session);

// Where the downloads of `view` report: "ダウンロードしています: <name>" when one starts,
// "保存しました: <path>" when it is saved, "ダウンロードできませんでした: <name>" when it fails.
// An empty `notice` stops the reports (the view's engine is going away).
void set_download_notice(WebKitWebView* view, std::function<void(const std::string&)> notice);

}  // namespace brivane::engine
