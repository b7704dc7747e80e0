#pragma once

#include <glib-object.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <chrono>
#include <optional>

#include "added_controller.h"
#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Hands the keyboard back to the window when Tab or Shift+Tab walks off the end of the page's
// own links and fields. Tab on the page itself (not in a dialog of the engine's over it) goes to
// the page, which walks them; when it has none left, the view lets the focus go. The view losing
// the focus right after such a Tab is told on `leaves`, with whether it went forwards, once the
// view has finished handing the focus on, so the window's own move comes last.
class KeyboardHandOff : public sigc::trackable {
 public:
  KeyboardHandOff(WebKitWebView* view, sigc::signal<void(bool)>& leaves);

 private:
  bool on_event(const Glib::RefPtr<const Gdk::Event>& event);
  static void on_focus_changed(WebKitWebView* view, GParamSpec*, gpointer self);

  WebKitWebView* view_;
  sigc::signal<void(bool)>& leaves_;
  std::optional<std::chrono::steady_clock::time_point> tab_at_;  // Tab passed to the page
  bool tab_forward_ = true;
  SignalHandlers handlers_;
  AddedController<Gtk::EventControllerLegacy> controller_;
};

}  // namespace brivane::engine
