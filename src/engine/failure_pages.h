#pragma once

#include <gio/gio.h>

#include <string>

#include "gobject_handles.h"
#include "notice_pages.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Shows the program's own Japanese page in place of one that could not be loaded (see
// load_failure_page in notice_pages.h), in place of WebKit's page or the blank page WebKit
// leaves for a port it refuses, and in place of a page whose certificate does not check out
// (the session never lets one through). The page stands at the failed address, so the view's
// address, and the window's address box with it, keep what was asked for. A load that was
// stopped, or that became a download, shows nothing.
//
// It attaches to the view after the parts that follow every load failure, as it ends the
// failure's report by showing its page.
class FailurePages {
 public:
  explicit FailurePages(WebKitWebView* view);

  FailurePages(const FailurePages&) = delete;
  FailurePages& operator=(const FailurePages&) = delete;

 private:
  static gboolean on_load_failed(WebKitWebView*, int, gchar* uri, GError* error, gpointer self);
  static void on_load_changed(WebKitWebView* view, int event, gpointer self);
  static gboolean on_load_failed_with_tls_errors(WebKitWebView* view, gchar* failing_uri,
                                                 GTlsCertificate*, GTlsCertificateFlags problems,
                                                 gpointer);
  void show(core::LoadFailure failure, const std::string& address);

  WebKitWebView* view_;
  std::string started_;  // the address the last load started for
  std::string showing_;  // the address whose error page is loading, until it commits
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
