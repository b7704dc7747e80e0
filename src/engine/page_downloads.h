#pragma once

#include <sigc++/trackable.h>

#include <string>

#include "downloads.h"
#include "gobject_handles.h"
#include "page_rules.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

class Navigation;
class PageNotice;

// The downloads of one page view: which ones the page may start (core::DownloadAllowance: one
// for each gesture of the user's, otherwise one per page load and a few a minute from one site)
// and a line of `notice` over the page for each, with a button to cancel it while it runs.
class PageDownloads : public sigc::trackable {
 public:
  PageDownloads(WebKitWebView* view, Downloads& downloads, const Navigation& navigation,
                PageNotice& notice);
  ~PageDownloads();

  PageDownloads(const PageDownloads&) = delete;
  PageDownloads& operator=(const PageDownloads&) = delete;

  // The user clicked or pressed a key that started a navigation or a download on the page.
  void user_gesture() { allowance_.user_gesture(); }

 private:
  static void on_load_changed(WebKitWebView*, int event, gpointer self);
  bool may_start();
  void on_report(unsigned long serial, DownloadEvent event, const std::string& text);

  WebKitWebView* view_;
  Downloads& downloads_;
  const Navigation& navigation_;
  PageNotice& notice_;
  core::DownloadAllowance allowance_;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
