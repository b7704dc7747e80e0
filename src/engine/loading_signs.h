#pragma once

#include <gdk/gdk.h>
#include <sigc++/signal.h>

#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Shows that the page is loading: the busy pointer over the page, and the engine's reports that
// a load has left for the network (`started`), how far it has come (`progress`) and that it is
// over (`finished`), which the loading line and the windows follow. The busy pointer stands in
// for the plain arrow only; the page's own pointers (a hand over a link) stay as they are, and
// the page can still be used.
class LoadingSigns {
 public:
  LoadingSigns(WebKitWebView* view, sigc::signal<void()>& started,
               sigc::signal<void(double)>& progress, sigc::signal<void()>& finished);

  LoadingSigns(const LoadingSigns&) = delete;
  LoadingSigns& operator=(const LoadingSigns&) = delete;

 private:
  static void on_load_changed(WebKitWebView* view, int event, gpointer self);
  static void on_cursor_changed(WebKitWebView* view, GParamSpec*, gpointer self);
  static void on_loading_changed(WebKitWebView* view, GParamSpec*, gpointer self);
  static void on_progress_changed(WebKitWebView* view, GParamSpec*, gpointer self);

  sigc::signal<void()>& started_;
  sigc::signal<void(double)>& progress_;
  sigc::signal<void()>& finished_;
  GObjectPtr<GdkCursor> busy_cursor_;
  GObjectPtr<GdkCursor> page_cursor_;  // the pointer the page last asked for
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
