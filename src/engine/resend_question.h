#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "gobject_handles.h"
#include "page_dialog_box.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace brivane::engine {

// Asks the user before a page that answered a form is fetched again with the form's data: a
// reload of it, or going back or forward to it when the engine no longer keeps it. Sending a
// form twice can order or pay twice, so the load waits for the answer, and `held` is told that
// it does; cancelling leaves the page shown as it is. It attaches to the view before the page's
// other rules, which a held load never reaches.
class ResendQuestion {
 public:
  ResendQuestion(WebKitWebView* view, std::function<void()> held);

  ResendQuestion(const ResendQuestion&) = delete;
  ResendQuestion& operator=(const ResendQuestion&) = delete;

  // The user went on to something else: the question is answered as cancelled.
  void cancel() { box_->cancel(); }

  // What asks, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget() { return *box_; }

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                   gpointer self);

  std::function<void()> held_;
  SignalHandlers handlers_;
  OwnedDialogBox box_;  // a question still open when this goes is answered as cancelled
};

}  // namespace brivane::engine
