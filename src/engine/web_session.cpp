#include "web_session.h"

#include <glibmm/miscutils.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "downloads.h"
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

void on_proxies_found(GObject* resolver, GAsyncResult* result, gpointer data) {
  std::unique_ptr<gchar, decltype(&g_free)> host(static_cast<gchar*>(data), g_free);
  gchar** proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver), result, nullptr);
  const bool direct =
      proxies != nullptr && g_strv_length(proxies) == 1 && g_strcmp0(proxies[0], "direct://") == 0;
  g_strfreev(proxies);
  if (direct) {
    webkit_network_session_prefetch_dns(shared_network_session(), host.get());
  }
}

}  // namespace

void look_up_host_ahead(const std::string& address) {
  using Clock = std::chrono::steady_clock;
  static std::string last_host;
  static Clock::time_point last_time;
  const auto host = core::host_name_to_look_up(address);
  const auto now = Clock::now();
  if (!host || (*host == last_host && now - last_time < std::chrono::minutes(1))) {
    return;
  }
  last_host = *host;
  last_time = now;
  // The session's requests go where the system's proxy settings send them.
  g_proxy_resolver_lookup_async(g_proxy_resolver_get_default(), address.c_str(), nullptr,
                                &on_proxies_found, g_strdup(host->c_str()));
}

WebKitNetworkSession* shared_network_session() {
  static WebKitNetworkSession* const session = [] {
    let_pages_see_face_stand_ins();
    const std::string data = Glib::build_filename(Glib::get_user_data_dir(), "brivane-web");
    const std::string cache = Glib::build_filename(Glib::get_user_cache_dir(), "brivane-web");
    WebKitNetworkSession* created = nullptr;
    if (usable_folder(data) && usable_folder(cache)) {
      created = kept_session(data, cache);
    } else {
      // The engine cannot start its pages over folders it cannot use; browsing still works
      // with nothing kept.
      std::cerr << "Brivane-Web: " << data << " or " << cache
                << " cannot be used; cookies, cache and site data are not kept in this run.\n";
      created = webkit_network_session_new_ephemeral();
    }
    webkit_network_session_set_tls_errors_policy(created, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    save_downloads(created);
    use_locale_languages();
    return created;
  }();
  return session;
}

}  // namespace brivane::engine
