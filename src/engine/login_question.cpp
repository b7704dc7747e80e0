/*
 * Answers the view's login requests over the page. Schemes that take a user name and password are
 * asked in the owned dialog box, and any other is cancelled at once. Each new question first
 * cancels the one still open, then keeps a reference to the request in open_ and listens for its
 * cancel, so a request WebKit drops closes the box too. The answer callback lets go of open_
 * before replying with a session credential or a cancel.
 */
#include "login_question.h"

#include <webkit/webkit.h>

#include <string>
#include <utility>

#include "readable_address.h"

namespace brivane::engine {
namespace {

// "news.example.jp", or "news.example.jp:8080" when the port is not the scheme's own.
std::string host_of(WebKitAuthenticationRequest* request) {
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  // The origin may be missing; then only the request's own host is shown, with no port.
  const char* host = origin != nullptr ? webkit_security_origin_get_host(origin) : nullptr;
  std::string shown =
      core::readable_host(host != nullptr ? host : webkit_authentication_request_get_host(request));
  // A port of 0 adds nothing, so "news.example.jp" stays as it is, while port 8080 gives
  // "news.example.jp:8080".
  if (origin != nullptr && webkit_security_origin_get_port(origin) != 0) {
    shown += ":" + std::to_string(webkit_security_origin_get_port(origin));
  }
  // The origin is released only after its host and port have been read from it.
  if (origin != nullptr) {
    webkit_security_origin_unref(origin);
  }
  return shown;
}

PageDialogBox::Question question_for(WebKitAuthenticationRequest* request) {
  const std::string host = host_of(request);
  PageDialogBox::Question question;
  question.heading = webkit_authentication_request_is_for_proxy(request)
                         ? "プロキシ " + host + " へのログイン"
                         : host + " へのログイン";
  question.message = host + " がユーザー名とパスワードを求めています。";
  const char* realm = webkit_authentication_request_get_realm(request);
  // An empty realm adds no site message.
  if (realm != nullptr && *realm != '\0') {
    question.message += "\nサイトからのメッセージ: 「" + std::string(realm) + "」";
  }
  if (webkit_authentication_request_is_retry(request)) {
    question.message += "\nユーザー名かパスワードが違います。";
  }
  question.yes_label = "ログイン";
  // An empty text that is still present makes the user-name box show; asks_secret adds the
  // password box under it.
  question.text = "";
  question.text_label = "ユーザー名";
  question.asks_secret = true;
  question.secret_label = "パスワード";
  return question;
}

}  // namespace

LoginQuestion::LoginQuestion(WebKitWebView* view) : handlers_(view) {
  handlers_.connect("authenticate", G_CALLBACK(&LoginQuestion::on_authenticate), this);
}

gboolean LoginQuestion::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                        gpointer self) {
  auto* login = static_cast<LoginQuestion*>(self);
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
    case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE:
    case WEBKIT_AUTHENTICATION_SCHEME_HTML_FORM:
      break;
    default:
      // Client certificates and the like: this program has none to offer.
      webkit_authentication_request_cancel(request);
      return TRUE;
  }
  // The older question is answered as cancelled, which cancels its request, before open_ is
  // replaced.
  login->box_->cancel();
  login->open_ = std::make_unique<Open>(request);
  // The handlers live in open_, so they are disconnected whenever open_ is reset.
  login->open_->handlers.connect("cancelled", G_CALLBACK(&LoginQuestion::on_request_cancelled),
                                 login);
  login->box_->ask(question_for(request), [login](bool yes, const PageDialogBox::Typed& typed) {
    // Let go before WebKit hears the answer, which may ask again at once.
    const GObjectPtr<WebKitAuthenticationRequest> answered = take_ref(login->open_->request.get());
    login->open_.reset();
    if (yes) {
      WebKitCredential* credential = webkit_credential_new(
          typed.text.c_str(), typed.secret.c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
      webkit_authentication_request_authenticate(answered.get(), credential);
      webkit_credential_free(credential);
    } else {
      webkit_authentication_request_cancel(answered.get());
    }
  });
  // TRUE tells WebKit the request is handled here, whichever way it was answered above.
  return TRUE;
}

// WebKit gave up the request itself (its load was stopped): the question goes too.
void LoginQuestion::on_request_cancelled(WebKitAuthenticationRequest*, gpointer self) {
  // Cancelling runs the answer callback with no, which resets open_.
  static_cast<LoginQuestion*>(self)->box_->cancel();
}

}  // namespace brivane::engine
