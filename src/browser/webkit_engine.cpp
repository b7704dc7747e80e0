#include "browser/webkit_engine.h"

#include <gtkmm/init.h>
#include <webkit/webkit.h>

#include <string_view>

#include "browser/typed_address.h"

namespace brivane::browser {
namespace {

constexpr std::string_view kBlankPage = "about:blank";

class WebKitEngine final : public Engine {
 public:
  WebKitEngine() {
    // Wrapping the view below needs gtkmm's table of wrapper types.
    Gtk::init_gtkmm_internals();
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "network-session", webkit_network_session_get_default(), nullptr)));
    // The view is no longer floating, so gtkmm treats the wrapper as managed: it takes no
    // reference of its own and is deleted when the view is finalized.
    widget_ = Glib::wrap(GTK_WIDGET(view_));

    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitEngine::on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitEngine::on_load_failed), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(&WebKitEngine::on_uri_changed), this);
    g_signal_connect(view_, "mouse-target-changed",
                     G_CALLBACK(&WebKitEngine::on_mouse_target_changed), this);
  }

  ~WebKitEngine() override {
    g_signal_handlers_disconnect_by_data(view_, this);
    // The window may still hold the view in its layout; a load left running there would go on
    // using the network for a page nobody sees.
    webkit_web_view_stop_loading(view_);
    g_object_unref(view_);
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void navigate(const std::string& address) override {
    webkit_web_view_load_uri(view_, web_address_from_typed(address).c_str());
  }

  void go_back() override {
    if (webkit_web_view_can_go_back(view_)) {
      webkit_web_view_go_back(view_);
    }
  }

  void go_forward() override {
    if (webkit_web_view_can_go_forward(view_)) {
      webkit_web_view_go_forward(view_);
    }
  }

  void stop() override { webkit_web_view_stop_loading(view_); }

  void refresh() override { webkit_web_view_reload(view_); }

  std::string location_url() const override {
    const char* uri = webkit_web_view_get_uri(view_);
    if (uri == nullptr || uri == kBlankPage) {
      return {};
    }
    return uri;
  }

  Gtk::Widget& widget() override { return *widget_; }

 private:
  void report_location() { status_text_change_.emit(location_url()); }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self) {
    static_cast<WebKitEngine*>(self)->report_location();
  }

  // Returns FALSE so that WebKit shows its own error page.
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self) {
    static_cast<WebKitEngine*>(self)->report_location();
    return FALSE;
  }

  static void on_uri_changed(WebKitWebView*, GParamSpec*, gpointer self) {
    static_cast<WebKitEngine*>(self)->report_location();
  }

  // Over a link the status is the link's address; off it, the status is empty.
  static void on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                      gpointer self) {
    std::string text;
    if (webkit_hit_test_result_context_is_link(hit)) {
      if (const char* link = webkit_hit_test_result_get_link_uri(hit)) {
        text = link;
      }
    }
    static_cast<WebKitEngine*>(self)->status_text_change_.emit(text);
  }

  WebKitWebView* view_ = nullptr;
  Gtk::Widget* widget_ = nullptr;
};

}  // namespace

std::unique_ptr<Engine> make_webkit_engine() {
  return std::make_unique<WebKitEngine>();
}

}  // namespace brivane::browser
