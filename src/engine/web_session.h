#pragma once

#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace brivane::engine {

// The one network session of the program, shared by every page view so that all windows see the
// same cookies, cache and site data. It keeps them in the program's own folders,
// $XDG_DATA_HOME/brivane-web and $XDG_CACHE_HOME/brivane-web, across runs; it never accepts a
// certificate that does not check out; and it saves downloads into the downloads folder. When
// those folders cannot be used, nothing is kept and the program says so once on standard error.
// Created on first use.
WebKitNetworkSession* shared_network_session();

// Looks up the host name of `address` ahead of its request, once a minute at most for the same
// host. Only when that request goes out directly: through a proxy the program never resolves
// names itself, and asking the resolver would only tell it where the user is about to go.
// Returns at once.
void look_up_host_ahead(const std::string& address);

}  // namespace brivane::engine
