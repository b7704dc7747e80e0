#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <string>

#include "connections_ahead.h"
#include "downloads.h"
#include "gobject_handles.h"

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// The program's network session and what its page views share: every view made here sees the
// same cookies, cache and site data, and has the same settings. The session keeps its data in
// the program's own folders, $XDG_DATA_HOME/brivane-web and $XDG_CACHE_HOME/brivane-web, across
// runs; it never accepts a certificate that does not check out; and its downloads go into the
// downloads folder (Downloads). When those folders cannot be used, nothing is kept and the
// program says so once on standard error.
//
// The engines of its views borrow it, so it outlives them. Views may outlive it in a window's
// widget tree: they keep the session itself alive, but its downloads are no longer looked
// after.
class WebSession {
 public:
  WebSession();
  ~WebSession();

  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // A new page view of this session, with the settings every page view shares.
  GObjectPtr<WebKitWebView> new_page_view();

  Downloads& downloads() { return downloads_; }

  // The user is about to load `address` in `view`, a view of this session: the request is
  // readied ahead, so that it need not wait for the host's address nor for a connection to its
  // server (ConnectionsAhead). Returns at once.
  void ready_request(const std::string& address, WebKitWebView* view);

 private:
  // Looks up the host name of `address` ahead of its request, once a minute at most for the
  // same host. Only when that request goes out directly: through a proxy the program never
  // resolves names itself, and asking the resolver would only tell it where the user is about
  // to go.
  void look_up_host_ahead(const std::string& address);
  static void on_proxies_found(GObject* resolver, GAsyncResult* result, gpointer lookup);

  GObjectPtr<WebKitNetworkSession> session_;
  GObjectPtr<WebKitSettings> settings_;
  ConnectionsAhead connections_ahead_;
  Downloads downloads_;
  GObjectPtr<GCancellable> alive_;  // cancelled when this goes: lookups under way stop
  std::string looked_up_host_;
  std::chrono::steady_clock::time_point looked_up_at_;
};

}  // namespace brivane::engine
