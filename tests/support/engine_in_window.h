#pragma once

#include <glib-object.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>

#include "page_engine.h"
#include "support/main_loop.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "webkit_engines.h"

namespace brivane::testing {

// The real page engine inside a real window, the way a browser window holds it, with a server
// on 127.0.0.1 to load pages from. Further engines of the same session come from `engines_`.
class EngineInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    engines_ = engine::make_webkit_engines();
    engine_ = engines_->make();
    window_.set_default_size(800, 600);
    window_.set_child(engine_->widget());
    window_.present();
  }

  void TearDown() override {
    window_.unset_child();
    engine_.reset();
    engines_.reset();
    drain_main_loop();
  }

  // The engine's page view and its state, read through GObject so that a test needs no WebKit
  // headers.
  GObject* view() const { return page_view_in(engine_->widget().gobj()); }
  bool loading() const {
    gboolean value = FALSE;
    g_object_get(view(), "is-loading", &value, nullptr);
    return value;
  }
  std::string title() const { return string_property("title"); }
  std::string string_property(const char* name) const {
    gchar* value = nullptr;
    g_object_get(view(), name, &value, nullptr);
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
  }

  // Waits until the page titled `page_title` has finished loading; when it does not, says what
  // the view shows instead.
  ::testing::AssertionResult shows(const std::string& page_title,
                                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (run_until([&] { return !loading() && title() == page_title; }, limit)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the view shows \"" << title() << "\" at " << string_property("uri")
           << (loading() ? ", still loading" : "");
  }

  PageServer server_;
  Gtk::Window window_;
  std::unique_ptr<engine::EngineFactory> engines_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace brivane::testing
