#pragma once

#include <gtkmm/widget.h>

#include <memory>

#include "gobject_handles.h"
#include "page_dialog_box.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;

namespace brivane::engine {

// Asks for a user name and password when a site (or the proxy) asks for a login, in Japanese
// over the page, naming the host as people write it and its port only when it is not the
// usual one. The password is never shown. What the user gives is kept for this session only,
// so the page's other parts log in too; nothing is written to disk. A login the site asks for
// again says the last one was not accepted. The user's next page answers it as cancelled.
class LoginQuestion {
 public:
  // A question still open when this goes is answered as cancelled.
  explicit LoginQuestion(WebKitWebView* view);

  LoginQuestion(const LoginQuestion&) = delete;
  LoginQuestion& operator=(const LoginQuestion&) = delete;

  // The user went on to something else: the question is answered as cancelled.
  void cancel() { box_->cancel(); }

  // What asks, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget() { return *box_; }

 private:
  static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                  gpointer self);
  static void on_request_cancelled(WebKitAuthenticationRequest* request, gpointer self);

  // The request asked about, while it is open, and what this hears of it.
  struct Open {
    explicit Open(WebKitAuthenticationRequest* request)
        : request(take_ref(request)), handlers(request) {}
    GObjectPtr<WebKitAuthenticationRequest> request;
    SignalHandlers handlers;
  };

  SignalHandlers handlers_;
  std::unique_ptr<Open> open_;
  OwnedDialogBox box_;
};

}  // namespace brivane::engine
