#pragma once

#include <sigc++/trackable.h>

#include "crash_recovery.h"
#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

class Navigation;
class PageWatchdog;

// Brings back a page whose process died: it is loaded again once, and a second crash soon after
// shows a notice page in its place (core::CrashRecovery). A blank view has nothing to bring
// back, and a page whose process the watchdog ended is not brought back.
class CrashedPages : public sigc::trackable {
 public:
  CrashedPages(WebKitWebView* view, Navigation& navigation, const PageWatchdog& watchdog);

 private:
  static void on_web_process_terminated(WebKitWebView* view, int reason, gpointer self);
  bool reload_once();

  WebKitWebView* view_;
  Navigation& navigation_;
  const PageWatchdog& watchdog_;
  core::CrashRecovery recovery_;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
