#pragma once

#include <memory>

#include "browser/engine.h"

namespace brivane::browser {

// The page engine backed by a WebKitGTK view. Every view shares WebKit's default network
// session, so all windows of the program see the same cookies and cache.
//
// The engine owns the view. Destroying the engine stops any load and disconnects everything
// the engine listens to, so nothing calls back into it afterwards; the view itself is freed
// as soon as the window's layout also lets go of it.
std::unique_ptr<Engine> make_webkit_engine();

}  // namespace brivane::browser
