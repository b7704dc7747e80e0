#pragma once

#include <sigc++/functors/slot.h>

#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Saves every download of `session` into the downloads folder under a safe, unused name and
// tells the view it came from what happened (see set_download_notice).
void save_downloads(WebKitNetworkSession* session);

// Where the downloads of `view` report: "ダウンロードしています: <name>" when one starts,
// "保存しました: <path>" when it is saved, "ダウンロードできませんでした: <name>" when it fails.
// The view keeps `notice` as long as it lives; a slot bound to a trackable object (the notice
// widget) stops reporting when that object goes.
void set_download_notice(WebKitWebView* view, sigc::slot<void(const std::string&)> notice);

}  // namespace brivane::engine
