#pragma once

#include <gtkmm/widget.h>

#include "page_dialog_box.h"

typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace brivane::engine {

// Asks the user before a page that answered a form is fetched again with the form's data: a
// reload of it, or going back or forward to it when the engine no longer keeps it. Sending a
// form twice can order or pay twice, so the load waits for the answer; cancelling leaves the
// page shown as it is.
class ResendQuestion {
 public:
  // Holds the navigation `decision` when it would send a form again, and asks; true when held.
  bool hold(WebKitPolicyDecision* decision);
  // The user went on to something else: the question is answered as cancelled.
  void cancel() { box_->cancel(); }

  // What asks, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget() { return *box_; }

 private:
  OwnedDialogBox box_;  // a question still open when this goes is answered as cancelled
};

}  // namespace brivane::engine
