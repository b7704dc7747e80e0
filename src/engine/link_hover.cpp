/*
 * Turns WebKit's mouse-target-changed into the hovered signal: each change of target emits once,
 * with the link's address when the target is a link.
 */
#include "link_hover.h"

#include <webkit/webkit.h>

namespace brivane::engine {

LinkHover::LinkHover(WebKitWebView* view,
                     sigc::signal<void(const std::optional<std::string>&)>& hovered)
    : hovered_(hovered), handlers_(view) {
  handlers_.connect("mouse-target-changed", G_CALLBACK(&LinkHover::on_mouse_target_changed), this);
}

void LinkHover::on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                        gpointer self) {
  std::optional<std::string> link;
  if (webkit_hit_test_result_context_is_link(hit)) {
    // A link target without an address emits an empty optional, the same as no link.
    if (const char* address = webkit_hit_test_result_get_link_uri(hit)) {
      link = address;
    }
  }
  static_cast<LinkHover*>(self)->hovered_.emit(link);
}

}  // namespace brivane::engine
