#pragma once

#include <gtkmm/widget.h>

#include "gobject_handles.h"
#include "page_dialog_box.h"

typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace brivane::engine {

// Asks the user before a page that answered a form is fetched again with the form's data: a
// reload of it, or going back or forward to it when the engine no longer keeps it. Sending a
// form twice can order or pay twice, so the load waits for the answer; cancelling leaves the
// page shown as it is.
class ResendQuestion {
 public:
  ResendQuestion();
  // A question still open is answered as cancelled.
  ~ResendQuestion();

  ResendQuestion(const ResendQuestion&) = delete;
  ResendQuestion& operator=(const ResendQuestion&) = delete;

  // Holds the navigation `decision` when it would send a form again, and asks; true when held.
  bool hold(WebKitPolicyDecision* decision);
  // The user went on to something else: the question is answered as cancelled.
  void cancel() { box_.cancel(); }

  // What asks, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget() { return box_; }

 private:
  PageDialogBox& box_;
  // The toolkit may destroy the page's overlay before the engine goes: the box lives on until
  // this lets go.
  GObjectPtr<GObject> box_kept_;
};

}  // namespace brivane::engine
