#include "webkit_engines.h"

#include <gtkmm/init.h>

#include <memory>

#include "web_session.h"
#include "webkit_engine.h"

namespace brivane::engine {
namespace {

class WebKitEngines final : public EngineFactory {
 public:
  std::unique_ptr<Engine> make() override {
    return std::make_unique<WebKitEngine>(session_, session_.new_page_view());
  }

 private:
  WebSession session_;
};

}  // namespace

std::unique_ptr<EngineFactory> make_webkit_engines() {
  // The frame's own widget type needs gtkmm's type tables.
  Gtk::init_gtkmm_internals();
  return std::make_unique<WebKitEngines>();
}

}  // namespace brivane::engine
