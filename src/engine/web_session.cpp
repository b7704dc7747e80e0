#include "web_session.h"

#include <glibmm/miscutils.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "downloads.h"
#include "japanese_pages.h"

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

}  // namespace

WebKitNetworkSession* shared_network_session() {
  static WebKitNetworkSession* const session = [] {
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
