#pragma once

#include <gtkmm/overlay.h>

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// An engine's widget: the page view, filling it, with what the engine shows laid over the page
// without taking its room (notices, the loading line, the link label, the find bar, dialogs).
// Focusing it focuses the page, as a window's focus order expects of its page view. Screen
// readers see a plain group holding the page, named by what it is, and what lies over it. A
// managed widget: the window's widget tree owns it, and it owns the view's widget.
class PageFrame final : public Gtk::Overlay {
 public:
  explicit PageFrame(WebKitWebView* view);

 protected:
  bool grab_focus_vfunc() override;
};

}  // namespace brivane::engine
