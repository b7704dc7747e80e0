#include "webkit_engines.h"

#include <glibmm/main.h>
#include <gtkmm/init.h>
#include <sigc++/trackable.h>

#include <memory>
#include <utility>

#include "web_session.h"
#include "webkit_engine.h"

namespace brivane::engine {
namespace {

// Keeps at most one page view readied for the next engine, until it is taken or has not been
// asked for again within the time given.
class WebKitEngines final : public EngineFactory, public sigc::trackable {
 public:
  explicit WebKitEngines(std::chrono::milliseconds prepared_kept_for)
      : prepared_kept_for_(prepared_kept_for) {}

  std::unique_ptr<Engine> make() override {
    if (!prepared_) {
      return std::make_unique<WebKitEngine>(session_, session_.new_page_view());
    }
    unused_.disconnect();
    return std::make_unique<WebKitEngine>(session_, std::move(prepared_),
                                          std::exchange(prepared_answered_, nullptr));
  }

  void prepare_next(const std::string& address) override {
    if (!prepared_) {
      prepared_ = session_.new_page_view();
    }
    session_.ready_view(prepared_.get(), prepared_answered_, address);
    unused_.disconnect();
    unused_ = Glib::signal_timeout().connect(
        sigc::mem_fun(*this, &WebKitEngines::on_prepared_unused), prepared_kept_for_.count());
  }

 private:
  bool on_prepared_unused() {
    prepared_.reset();
    prepared_answered_.reset();
    return false;
  }

  WebSession session_;
  std::chrono::milliseconds prepared_kept_for_;
  GObjectPtr<WebKitWebView> prepared_;       // not in any window yet
  std::shared_ptr<bool> prepared_answered_;  // set when its page process has answered
  sigc::connection unused_;                  // lets the prepared view go
};

}  // namespace

std::unique_ptr<EngineFactory> make_webkit_engines(std::chrono::milliseconds prepared_kept_for) {
  // The frame's own widget type needs gtkmm's type tables.
  Gtk::init_gtkmm_internals();
  return std::make_unique<WebKitEngines>(prepared_kept_for);
}

}  // namespace brivane::engine
