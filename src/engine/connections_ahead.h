#pragma once

#include <string>

#include "gobject_handles.h"
#include "page_rules.h"

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Opens a connection to a service's server ahead of the request the user is about to send, so
// that the request does not wait for the line to set one up (nor, for https, for the
// handshake). Every view of the network session can send its request on that connection.
//
// WebKit offers no call for it, but a document's <link rel="preconnect"> does it: a script of
// the program's own world puts one into an empty document. That is the document of the view the
// request will load in while it has shown nothing; otherwise that of a short-lived view of its
// own that shares the view's page process, so that no page sees the link. No view's history or
// address changes, and nothing but the connection leaves: no request, no words, no cookies.
// Through a proxy the connection goes to the proxy, as the request will.
class ConnectionsAhead {
 public:
  // `settings` are those the short-lived views run with.
  explicit ConnectionsAhead(WebKitSettings* settings);

  ConnectionsAhead(const ConnectionsAhead&) = delete;
  ConnectionsAhead& operator=(const ConnectionsAhead&) = delete;

  // Opens a connection to the server of `address` (http or https) for a load in `view`, at
  // most one to each server within core::ConnectionPacing::kEvery. Returns at once.
  void open_for(const std::string& address, WebKitWebView* view);

 private:
  GObjectPtr<WebKitSettings> settings_;
  core::ConnectionPacing pacing_;
};

}  // namespace brivane::engine
