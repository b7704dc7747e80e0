#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "support/main_loop.h"

// For engine tests only: the one test helper that speaks to WebKit itself.
namespace brivane::testing {

// Runs `script` in the page of `view` and returns its value as text ("" when it throws).
inline std::string run_script(WebKitWebView* view, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string value;
  };
  // Shared with the callback, which may come after a timed-out wait has returned.
  auto outcome = std::make_shared<Outcome>();
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Outcome>> outcome(
            static_cast<std::shared_ptr<Outcome>*>(data));
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr) {
          gchar* text = jsc_value_to_string(value);
          (*outcome)->value = text;
          g_free(text);
          g_object_unref(value);
        }
        (*outcome)->done = true;
      },
      new std::shared_ptr<Outcome>(outcome));
  EXPECT_TRUE(run_until([&] { return outcome->done; })) << script;
  return outcome->value;
}

}  // namespace brivane::testing
