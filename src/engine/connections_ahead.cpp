#include "connections_ahead.h"

#include <webkit/webkit.h>

#include <chrono>

#include "program_world.h"

namespace brivane::engine {
namespace {

// Adds the link to whatever the empty document has.
constexpr char kPreconnect[] =
    "const link = document.createElement('link');"
    "link.rel = 'preconnect';"
    "link.href = origin;"
    "(document.head || document.documentElement || document).appendChild(link);";

// The short-lived view goes once its script has run (or failed: its page process ended).
void on_script_run_in_short_lived_view(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                              result, &error)) {
    g_object_unref(value);
  }
  g_clear_error(&error);
  g_object_unref(view);
}

}  // namespace

ConnectionsAhead::ConnectionsAhead(WebKitSettings* settings)
    : settings_(GObjectPtr<WebKitSettings>(WEBKIT_SETTINGS(g_object_ref(settings)))) {}

void ConnectionsAhead::open_for(const std::string& address, WebKitWebView* view) {
  const auto origin = core::origin_to_connect(address);
  if (!origin || !pacing_.allow(*origin, std::chrono::steady_clock::now())) {
    return;
  }
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "origin", "s", origin->c_str());
  GVariant* script_arguments = g_variant_dict_end(&arguments);
  // A view that has not started loading anything still holds its first, empty document.
  if (webkit_web_view_get_uri(view) == nullptr) {
    webkit_web_view_call_async_javascript_function(
        view, kPreconnect, -1, script_arguments, kProgramWorld, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  auto* beside = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "related-view", view, "settings", settings_.get(), nullptr)));
  webkit_web_view_call_async_javascript_function(beside, kPreconnect, -1, script_arguments,
                                                 kProgramWorld, nullptr, nullptr,
                                                 &on_script_run_in_short_lived_view, nullptr);
}

}  // namespace brivane::engine
