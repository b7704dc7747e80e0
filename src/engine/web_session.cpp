#include "web_session.h"

#include <glibmm/miscutils.h>
#include <webkit/webkit.h>

#include <string>

#include "downloads.h"
#include "japanese_pages.h"

namespace brivane::engine {

WebKitNetworkSession* shared_network_session() {
  static WebKitNetworkSession* const session = [] {
    const std::string data = Glib::build_filename(Glib::get_user_data_dir(), "brivane-web");
    const std::string cache = Glib::build_filename(Glib::get_user_cache_dir(), "brivane-web");
    WebKitNetworkSession* created = webkit_network_session_new(data.c_str(), cache.c_str());
    // WebKit keeps cookies in memory only unless told where to store them.
    const std::string cookies = Glib::build_filename(data, "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(created),
                                                 cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_network_session_set_tls_errors_policy(created, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    save_downloads(created);
    use_locale_languages();
    return created;
  }();
  return session;
}

}  // namespace brivane::engine
