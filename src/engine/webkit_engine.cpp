#include "webkit_engine.h"

#include <glibmm/main.h>
#include <gtkmm/init.h>
#include <gtkmm/overlay.h>
#include <webkit/webkit.h>

#include <string_view>

#include "crash_recovery.h"
#include "downloads.h"
#include "failure_pages.h"
#include "graphics_device.h"
#include "japanese_pages.h"
#include "notice_pages.h"
#include "page_notice.h"
#include "typed_address.h"
#include "unlabeled_pages.h"
#include "web_session.h"

namespace brivane::engine {
namespace {

constexpr std::string_view kBlankPage = "about:blank";
// The pointer over the page while it loads: busy, yet the page can still be used.
constexpr char kBusyCursor[] = "progress";

// A response the view cannot show, or one its server asks to be saved, is downloaded.
bool must_download(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) {
    return true;
  }
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  char* disposition = nullptr;
  if (headers == nullptr ||
      !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
    return false;
  }
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// The settings every page view shares.
WebKitSettings* shared_page_settings() {
  static WebKitSettings* const settings = [] {
    WebKitSettings* created = webkit_settings_new();
    // A page may open a window without being clicked: it opens in the same view, which the
    // page could as well have sent there itself, so blocking it would only lose the page.
    webkit_settings_set_javascript_can_open_windows_automatically(created, TRUE);
    // Without a GPU, composited pages are drawn by OpenGL in software. Each page process then
    // grew by about 100 MB over a few dozen searches and never gave it back; drawing without
    // compositing keeps them at their first size.
    if (!core::machine_has_usable_gpu()) {
      webkit_settings_set_hardware_acceleration_policy(created,
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    use_japanese_page_settings(created);
    return created;
  }();
  return settings;
}

// The engine's widget: the page, with notices laid over it. Focusing it focuses the page, as a
// window's focus order expects of its page view.
class PageFrame final : public Gtk::Overlay {
 protected:
  bool grab_focus_vfunc() override {
    GtkWidget* page = gtk_overlay_get_child(gobj());
    return page != nullptr && gtk_widget_grab_focus(page);
  }
};

class WebKitEngine final : public Engine {
 public:
  WebKitEngine() {
    // The frame's own widget type needs gtkmm's type tables.
    Gtk::init_gtkmm_internals();
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session",
                                                           shared_network_session(), "settings",
                                                           shared_page_settings(), nullptr)));
    // The page fills the frame; notices lie over it without taking its room. The frame is not
    // managed: the engine holds it, and the window's layout holds it as long as it shows it.
    frame_ = std::make_unique<PageFrame>();
    gtk_overlay_set_child(frame_->gobj(), GTK_WIDGET(view_));
    notice_ = std::make_unique<PageNotice>();
    frame_->add_overlay(notice_->widget());
    busy_cursor_ = gdk_cursor_new_from_name(kBusyCursor, nullptr);

    set_download_notice(view_, [this](const std::string& text) { notice_->show(text); });
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitEngine::on_load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitEngine::on_load_failed), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(&WebKitEngine::on_uri_changed), this);
    g_signal_connect(view_, "mouse-target-changed",
                     G_CALLBACK(&WebKitEngine::on_mouse_target_changed), this);
    g_signal_connect(view_, "create", G_CALLBACK(&WebKitEngine::on_create), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitEngine::on_decide_policy), this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(&WebKitEngine::on_web_process_terminated), this);
    g_signal_connect(view_, "load-failed-with-tls-errors",
                     G_CALLBACK(&WebKitEngine::on_load_failed_with_tls_errors), this);
    g_signal_connect(view_, "permission-request", G_CALLBACK(&WebKitEngine::on_permission_request),
                     this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(&WebKitEngine::on_cursor_changed),
                     this);
    g_signal_connect(view_, "notify::cursor", G_CALLBACK(&WebKitEngine::on_cursor_changed), this);
    // After the engine's own handlers, which report every load event and failure first.
    add_face_stand_ins(view_);
    unlabeled_pages_ = std::make_unique<UnlabeledPages>(view_);
    failure_pages_ = std::make_unique<FailurePages>(view_);
  }

  ~WebKitEngine() override {
    g_signal_handlers_disconnect_by_data(view_, this);
    set_download_notice(view_, nullptr);
    reload_.disconnect();
    // The window may still hold the view in its layout; a load left running there would go on
    // using the network for a page nobody sees.
    webkit_web_view_stop_loading(view_);
    g_object_unref(busy_cursor_);
    g_clear_object(&page_cursor_);
    g_object_unref(view_);
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void navigate(const std::string& address) override {
    webkit_web_view_load_uri(view_, core::web_address_from_typed(address).c_str());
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

  Gtk::Widget& widget() override { return *frame_; }

 private:
  void report_location() { status_text_change_.emit(location_url()); }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self) {
    static_cast<WebKitEngine*>(self)->report_location();
  }

  // Returns FALSE so that the failure pages show the error.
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

  // Every window has one view: a link or script asking for a new window gets its page in this
  // one. WebKit is given no new view.
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // window.open() without an address would only blank the page the user is reading.
    if (uri != nullptr && *uri != '\0' && uri != kBlankPage) {
      webkit_web_view_load_request(view, request);
    }
    return nullptr;
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      return FALSE;
    }
    if (must_download(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      webkit_policy_decision_download(decision);
    } else {
      webkit_policy_decision_use(decision);
    }
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    const std::string address = engine->location_url();
    if (address.empty()) {
      return;  // a blank view has nothing to bring back
    }
    switch (engine->crash_recovery_.after_crash(core::CrashRecovery::Clock::now())) {
      case core::CrashRecovery::Step::Reload:
        // WebKit is still busy with the dead process while it tells of it.
        engine->reload_ = Glib::signal_idle().connect([view] {
          webkit_web_view_reload(view);
          return false;
        });
        return;
      case core::CrashRecovery::Step::ShowNotice:
        webkit_web_view_load_alternate_html(view, core::crash_notice_page(address).c_str(),
                                            address.c_str(), nullptr);
        return;
    }
  }

  // A certificate that does not check out is never let through: the session refuses the
  // connection, and the page says why in place of WebKit's own page.
  static gboolean on_load_failed_with_tls_errors(WebKitWebView* view, gchar* failing_uri,
                                                 GTlsCertificate*, GTlsCertificateFlags problems,
                                                 gpointer) {
    webkit_web_view_load_alternate_html(
        view, core::certificate_error_page(failing_uri, problems).c_str(), failing_uri, nullptr);
    return TRUE;
  }

  // Camera, microphone, location, notifications and the like are never granted to a page.
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                        gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  // WebKit sets the pointer the page asks for on the view. While a page loads, the plain arrow
  // becomes the busy one; the page's own pointers (a hand over a link) stay as they are.
  static void on_cursor_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    GtkWidget* widget = GTK_WIDGET(view);
    GdkCursor* current = gtk_widget_get_cursor(widget);
    if (current != engine->busy_cursor_ && current != engine->page_cursor_) {
      g_set_object(&engine->page_cursor_, current);
    }
    const char* name =
        engine->page_cursor_ != nullptr ? gdk_cursor_get_name(engine->page_cursor_) : nullptr;
    const bool plain = engine->page_cursor_ == nullptr || g_strcmp0(name, "default") == 0;
    GdkCursor* wanted =
        webkit_web_view_is_loading(view) && plain ? engine->busy_cursor_ : engine->page_cursor_;
    if (wanted != current) {
      gtk_widget_set_cursor(widget, wanted);
    }
  }

  WebKitWebView* view_ = nullptr;
  std::unique_ptr<PageFrame> frame_;
  std::unique_ptr<PageNotice> notice_;
  core::CrashRecovery crash_recovery_;
  sigc::connection reload_;
  GdkCursor* busy_cursor_ = nullptr;
  GdkCursor* page_cursor_ = nullptr;  // the pointer the page last asked for
  std::unique_ptr<UnlabeledPages> unlabeled_pages_;
  std::unique_ptr<FailurePages> failure_pages_;
};

}  // namespace

std::unique_ptr<Engine> make_webkit_engine() {
  return std::make_unique<WebKitEngine>();
}

}  // namespace brivane::engine
