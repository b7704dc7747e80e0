#pragma once

#include "program_script.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _JSCValue JSCValue;

namespace brivane::engine {

// Tells whether the user's last click or key on the page went to the top page itself, rather
// than to a frame inside it. A frame, even one of the same site, has its own rules (a sandbox)
// and may not use the user's click to replace the page around it.
//
// The view reports the press first; a script of the program's own in the top page then reports
// that the page saw it, before the page's own handlers run on it. A press inside a frame never
// reaches the top page's document, so that report does not come.
class TopPageInput {
 public:
  explicit TopPageInput(WebKitWebView* view);

  TopPageInput(const TopPageInput&) = delete;
  TopPageInput& operator=(const TopPageInput&) = delete;

  // The user pressed a mouse button or a key over the page.
  void user_pressed() { seen_by_top_page_ = false; }
  bool last_press_on_top_page() const { return seen_by_top_page_; }

 private:
  static void on_seen(WebKitUserContentManager*, JSCValue*, gpointer self);

  bool seen_by_top_page_ = false;
  ProgramScript reporter_;
};

}  // namespace brivane::engine
