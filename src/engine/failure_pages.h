#pragma once

#include <memory>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Shows the program's own Japanese page in place of one that could not be loaded (see
// load_failure_page in notice_pages.h), in place of WebKit's page or the blank page WebKit
// leaves for a port it refuses. The page stands at the failed address, so the view's address,
// and the window's address box with it, keep what was asked for. A load that was stopped, or
// that became a download, shows nothing.
//
// The view is kept alive while this lives; once it is gone, it leaves no handler on the view.
class FailurePages {
 public:
  explicit FailurePages(WebKitWebView* view);
  ~FailurePages();

  FailurePages(const FailurePages&) = delete;
  FailurePages& operator=(const FailurePages&) = delete;

 private:
  class Pages;
  std::unique_ptr<Pages> pages_;
};

}  // namespace brivane::engine
