#include "failure_pages.h"

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "notice_pages.h"

namespace brivane::engine {
namespace {

std::string scheme_of(const char* uri) {
  const char* scheme = uri != nullptr ? g_uri_peek_scheme(uri) : nullptr;
  return scheme != nullptr ? scheme : "";
}

// Why loading `uri` failed, or nothing when the load was stopped, became a download or is
// played by the engine's media player: those leave the page as it is.
std::optional<core::LoadFailure> failure_of(const char* uri, const GError* error) {
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD)) {
    return std::nullopt;
  }
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT)) {
    return core::LoadFailure::BlockedPort;
  }
  const std::string scheme = scheme_of(uri);
  if (scheme != "http" && scheme != "https" && scheme != "file" && scheme != "data" &&
      scheme != "about") {
    return core::LoadFailure::SchemeNotShown;
  }
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI)) {
    return core::LoadFailure::BadAddress;
  }
  if (error->domain == G_RESOLVER_ERROR) {
    return core::LoadFailure::HostNotFound;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
    return core::LoadFailure::ConnectionRefused;
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST)) {
    return core::LoadFailure::FileNotFound;
  }
  return core::LoadFailure::Other;
}

// A web address with a port of its own, the only kind WebKit refuses this way.
bool names_a_port(const std::string& address) {
  const std::string scheme = scheme_of(address.c_str());
  if (scheme != "http" && scheme != "https") {
    return false;
  }
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  const bool port = uri != nullptr && g_uri_get_port(uri) != -1;
  if (uri != nullptr) {
    g_uri_unref(uri);
  }
  return port;
}

}  // namespace

FailurePages::FailurePages(WebKitWebView* view) : view_(view), handlers_(view) {
  handlers_.connect("load-failed", G_CALLBACK(&FailurePages::on_load_failed), this);
  handlers_.connect("load-changed", G_CALLBACK(&FailurePages::on_load_changed), this);
  handlers_.connect("load-failed-with-tls-errors",
                    G_CALLBACK(&FailurePages::on_load_failed_with_tls_errors), this);
}

gboolean FailurePages::on_load_failed(WebKitWebView*, int, gchar* uri, GError* error,
                                      gpointer self) {
  auto* pages = static_cast<FailurePages*>(self);
  const std::optional<core::LoadFailure> failure = failure_of(uri, error);
  // Should the error page itself fail to load, WebKit's own says so: never a loop of pages.
  if (!failure || pages->showing_ == uri) {
    return FALSE;
  }
  pages->show(*failure, uri);
  return TRUE;
}

// WebKit refuses an address on a port of another protocol (mail, FTP, ...) without telling: the
// load that started for it commits the blank page instead.
void FailurePages::on_load_changed(WebKitWebView* view, int event, gpointer self) {
  auto* pages = static_cast<FailurePages*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri != nullptr ? uri : "";
  if (event == WEBKIT_LOAD_STARTED) {
    pages->started_ = address;
    if (address != pages->showing_) {
      pages->showing_.clear();
    }
    return;
  }
  if (event != WEBKIT_LOAD_COMMITTED) {
    return;
  }
  pages->showing_.clear();
  if (address == "about:blank" && names_a_port(pages->started_)) {
    const std::string refused = pages->started_;
    pages->show(core::LoadFailure::BlockedPort, refused);
  }
}

// The session refuses the connection; the page says why in place of WebKit's own page.
gboolean FailurePages::on_load_failed_with_tls_errors(WebKitWebView* view, gchar* failing_uri,
                                                      GTlsCertificate*,
                                                      GTlsCertificateFlags problems, gpointer) {
  webkit_web_view_load_alternate_html(
      view, core::certificate_error_page(failing_uri, problems).c_str(), failing_uri, nullptr);
  return TRUE;
}

void FailurePages::show(core::LoadFailure failure, const std::string& address) {
  showing_ = address;
  webkit_web_view_load_alternate_html(view_, core::load_failure_page(failure, address).c_str(),
                                      address.c_str(), address.c_str());
}

}  // namespace brivane::engine
