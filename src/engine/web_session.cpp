#include "web_session.h"

#include <glibmm/miscutils.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "graphics_device.h"
#include "japanese_pages.h"
#include "page_rules.h"

namespace brivane::engine {
namespace {

// True when `folder` is a folder this user may keep files in, created when missing.
bool usable_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && std::filesystem::is_directory(folder, error) &&
         ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

WebKitNetworkSession* kept_session(const std::string& data, const std::string& cache) {
  WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), cache.c_str());
  // WebKit keeps cookies in memory only unless told where to store them.
  const std::string cookies = Glib::build_filename(data, "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return session;
}

WebKitNetworkSession* new_session() {
  const std::string data = Glib::build_filename(Glib::get_user_data_dir(), "brivane-web");
  const std::string cache = Glib::build_filename(Glib::get_user_cache_dir(), "brivane-web");
  WebKitNetworkSession* session = nullptr;
  if (usable_folder(data) && usable_folder(cache)) {
    session = kept_session(data, cache);
  } else {
    // The engine cannot start its pages over folders it cannot use; browsing still works with
    // nothing kept.
    std::cerr << "Brivane-Web: " << data << " or " << cache
              << " cannot be used; cookies, cache and site data are not kept in this run.\n";
    session = webkit_network_session_new_ephemeral();
  }
  webkit_network_session_set_tls_errors_policy(session, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  return session;
}

WebKitSettings* new_page_settings() {
  WebKitSettings* settings = webkit_settings_new();
  // A page opens a window only when the user clicked or pressed a key on it.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Without a GPU, composited pages are drawn by OpenGL in software. Each page process then grew
  // by about 100 MB over a few dozen searches and never gave it back; drawing without
  // compositing keeps them at their first size.
  if (!core::machine_has_usable_gpu()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  use_japanese_page_settings(settings);
  return settings;
}

// The engine's web context is one for the whole process, whatever the sessions: what it is told
// holds for all of them, and it takes paths into the page sandbox only before its first page
// process starts.
void prepare_web_context() {
  [[maybe_unused]] static const bool prepared = [] {
    let_pages_see_face_stand_ins();
    use_locale_languages();
    return true;
  }();
}

// A host name being looked up ahead, and whether its session's owner is still there.
struct Lookup {
  GObjectPtr<WebKitNetworkSession> session;
  GObjectPtr<GCancellable> alive;
  std::string host;
};

}  // namespace

WebSession::WebSession()
    : session_((prepare_web_context(), new_session())),
      settings_(new_page_settings()),
      connections_ahead_(settings_.get()),
      downloads_(session_.get()),
      alive_(g_cancellable_new()) {}

WebSession::~WebSession() {
  g_cancellable_cancel(alive_.get());
}

GObjectPtr<WebKitWebView> WebSession::new_page_view() {
  return take_ref(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_.get(),
                                   "settings", settings_.get(), nullptr)));
}

void WebSession::ready_request(const std::string& address, WebKitWebView* view) {
  look_up_host_ahead(address);
  connections_ahead_.open_for(address, view);
}

void WebSession::look_up_host_ahead(const std::string& address) {
  const auto host = core::host_name_to_look_up(address);
  const auto now = std::chrono::steady_clock::now();
  if (!host || (*host == looked_up_host_ && now - looked_up_at_ < std::chrono::minutes(1))) {
    return;
  }
  looked_up_host_ = *host;
  looked_up_at_ = now;
  // The session's requests go where the system's proxy settings send them.
  g_proxy_resolver_lookup_async(
      g_proxy_resolver_get_default(), address.c_str(), alive_.get(), &WebSession::on_proxies_found,
      new Lookup{take_ref(session_.get()), take_ref(alive_.get()), *host});
}

void WebSession::on_proxies_found(GObject* resolver, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
  gchar** proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver), result, nullptr);
  const bool direct =
      proxies != nullptr && g_strv_length(proxies) == 1 && g_strcmp0(proxies[0], "direct://") == 0;
  g_strfreev(proxies);
  if (direct && !g_cancellable_is_cancelled(lookup->alive.get())) {
    webkit_network_session_prefetch_dns(lookup->session.get(), lookup->host.c_str());
  }
}

}  // namespace brivane::engine
