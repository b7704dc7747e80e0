#pragma once

#include <glib-object.h>

#include <string>

#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace brivane::engine {

// Which frames of a page a script of the program's own runs in.
enum class ScriptFrames { TopOnly, All };

// A script of the program's own that runs in the view's pages, in the program's world and
// before any script of the page, and reports on `channel` (as
// `window.webkit.messageHandlers.<channel>.postMessage(...)`). `on_message`, a handler of the
// user content manager's "script-message-received" signal, is told each report with `data`,
// until this goes.
class ProgramScript {
 public:
  ProgramScript(WebKitWebView* view, const std::string& channel, const std::string& source,
                ScriptFrames frames, GCallback on_message, gpointer data);

  ProgramScript(const ProgramScript&) = delete;
  ProgramScript& operator=(const ProgramScript&) = delete;

 private:
  GObjectPtr<WebKitUserContentManager> contents_;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
