#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>

#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace brivane::engine {

// Tells on `hovered` where the link under the pointer goes, as the pointer comes over a link of
// the page, and none as it leaves it.
class LinkHover {
 public:
  LinkHover(WebKitWebView* view, sigc::signal<void(const std::optional<std::string>&)>& hovered);

  LinkHover(const LinkHover&) = delete;
  LinkHover& operator=(const LinkHover&) = delete;

 private:
  static void on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                      gpointer self);

  sigc::signal<void(const std::optional<std::string>&)>& hovered_;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
