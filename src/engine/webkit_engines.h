#pragma once

#include <memory>

#include "page_engine.h"

namespace brivane::engine {

// Makes page engines backed by WebKitGTK views. The factory owns the program's network session
// (see web_session.h) and its downloads; every view it makes shares them, so all windows of the
// program see the same cookies and cache. Around the page itself an engine opens new-window
// requests in its own view, saves downloads into the downloads folder with a notice laid over
// the page, reloads a page whose process died (once; a quick second crash shows a notice page),
// shows its own page for a certificate that does not check out, denies permission requests, and
// shows the busy pointer while loading.
//
// An engine made here must go before the factory. The frame around its view (its widget) is
// managed: the window's widget tree owns it. The engine keeps a reference to the view while it
// lives; destroying the engine stops any load and its downloads and disconnects everything it
// listens to, so nothing calls back into it afterwards, and the view is freed as soon as the
// widget tree also lets go of it.
std::unique_ptr<EngineFactory> make_webkit_engines();

}  // namespace brivane::engine
