#pragma once

#include <gio/gio.h>
#include <glibmm/main.h>
#include <sigc++/trackable.h>

#include <functional>
#include <string>

#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Sees that what the user asks of the page (a load, back, forward, reload) takes effect,
// whatever the page does. A page can hold its process (an endless script, a dialog that comes
// back again and again, a busy handler while it is left) or drop the user's load with loads of
// its own (a flood of address changes). Until the load the user asked for commits or fails, the
// page is checked every kStartWithin: when WebKit knows its process no longer answers, when it
// does not answer a trivial script within kAnswerWithin, or when the view has gone on to
// something else than the user's page, its process is ended and the action run again on a
// fresh one. A load the page drops (the view goes elsewhere, the load is cancelled) is looked
// at again within a fraction of a second rather than at the next regular check. A load still on its
// way on a slow line is left to arrive. Only a page shown in the view can hold its process back:
// before any, the first load may wait seconds for the process to start on a busy machine, and is
// left to it.
//
// Everything is set before the action calls into WebKit, which may report from inside that
// call; the action run is a copy of its own, never one that a report could replace.
class PageWatchdog : public sigc::trackable {
 public:
  using Action = std::function<void()>;

  explicit PageWatchdog(WebKitWebView* view);

  PageWatchdog(const PageWatchdog&) = delete;
  PageWatchdog& operator=(const PageWatchdog&) = delete;

  // Runs `action`, which loads `target` (a page of the view's history or a new address; for a
  // reload, the page shown), and watches it when `page_shown`.
  void run(const Action& action, const std::string& target, bool page_shown);
  // Stops watching: the user stopped the page, or it was replaced by one of the program's own.
  void forget();
  // Ends the page's process, which WebKit then reports as ended by the program.
  void end_page_process();
  bool ending_page_process() const { return ending_page_process_; }

 private:
  static void on_load_changed(WebKitWebView* view, int event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, int, gchar*, GError* error, gpointer self);
  static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self);
  static void on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer self);
  static void on_probe_answered(GObject* view, GAsyncResult* result, gpointer data);

  bool on_check_due();
  bool on_dropped_check_due();
  bool on_probe_unanswered();
  void arm();
  void retry();
  void check_dropped_soon();
  // Whether the view is on its way to the user's page, or already there.
  bool on_the_way() const;

  WebKitWebView* view_;
  SignalHandlers handlers_;
  Action pending_;      // the user's action, until it takes effect
  std::string target_;  // the page it loads
  int retries_ = 0;     // fresh processes it had so far
  sigc::connection check_;
  sigc::connection dropped_check_;  // a drop to look at soon
  GObjectPtr<GCancellable> probe_;  // asks the page whether it answers
  bool ending_page_process_ = false;
};

}  // namespace brivane::engine
