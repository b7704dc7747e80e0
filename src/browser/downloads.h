#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::browser {

// The folder downloads are saved in: the desktop's Downloads folder, or ~/Downloads when the
// desktop names none.
std::filesystem::path downloads_folder();

// The name a download suggests, made safe to save under in the downloads folder: only what
// follows the last '/' or '\', without control or invisible formatting characters, surrounding
// spaces or leading dots (so it is never hidden and never climbs out of the folder), and short
// enough for the file system. Nothing left gives "download".
std::string safe_download_name(std::string_view suggested);

// A path in `folder` for `name` that no file takes and no running download has claimed:
// `name` itself, else "stem (1).ext", "stem (2).ext", ...
std::filesystem::path unused_download_path(const std::filesystem::path& folder,
                                           const std::string& name);

// Saves every download of `session` into the downloads folder under a safe, unused name and
// tells the view it came from what happened (see set_download_notice).
void save_downloads(WebKitNetworkSession* session);

// Where the downloads of `view` report: "ダウンロードしています: <name>" when one starts,
// "保存しました: <path>" when it is saved, "ダウンロードできませんでした: <name>" when it fails.
// An empty `notice` stops the reports (the view's engine is going away).
void set_download_notice(WebKitWebView* view, std::function<void(const std::string&)> notice);

}  // namespace brivane::browser
