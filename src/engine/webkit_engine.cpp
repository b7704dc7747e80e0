#include "webkit_engine.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/init.h>
#include <gtkmm/overlay.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "crash_recovery.h"
#include "downloads.h"
#include "external_links.h"
#include "failure_pages.h"
#include "find_bar.h"
#include "gobject_handles.h"
#include "japanese_pages.h"
#include "link_label.h"
#include "loading_line.h"
#include "login_question.h"
#include "notice_pages.h"
#include "page_menu.h"
#include "page_notice.h"
#include "page_rules.h"
#include "page_watchdog.h"
#include "program_world.h"
#include "resend_question.h"
#include "script_dialogs.h"
#include "top_page_input.h"
#include "unlabeled_pages.h"
#include "web_session.h"
#include "zoom_steps.h"

namespace brivane::engine {
namespace {

constexpr std::string_view kBlankPage = "about:blank";
// A print request this soon after the user's click or key counts as the user's.
constexpr std::chrono::seconds kUserInputCountsFor{1};
// The page hands the focus back this soon after the Tab that walked off its end.
constexpr std::chrono::seconds kTabLeavesWithin{2};
// The one notice line telling that no program opened a link: each such notice replaces the
// last. Downloads count their lines up from 1.
constexpr PageNotice::Key kLinkNotOpenedNotice = std::numeric_limits<PageNotice::Key>::max();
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

// Starts the page process of a view that has loaded nothing. A script call needs the process as
// a load would, but leaves no blank page in the view's history; the view's first load then runs
// in that process.
void start_page_process(WebKitWebView* view) {
  webkit_web_view_evaluate_javascript(view, "0", -1, kProgramWorld, nullptr, nullptr, nullptr,
                                      nullptr);
}

// The engine's widget: the page, with notices laid over it. Focusing it focuses the page, as a
// window's focus order expects of its page view.
class PageFrame final : public Gtk::Overlay {
 public:
  // Screen readers see a plain group holding the page and its notices.
  PageFrame() { property_accessible_role() = Gtk::Accessible::Role::GROUP; }

 protected:
  bool grab_focus_vfunc() override {
    GtkWidget* page = gtk_overlay_get_child(gobj());
    return page != nullptr && gtk_widget_grab_focus(page);
  }
};

// Ends what the view still does for nobody when its engine goes: the window may still show the
// view, and a load left running there would go on using the network for a page nobody sees, a
// download would go on writing for nobody. Declared right after the view's handle, it runs once
// every part listening to the view has let go, so nothing reports back into a half-gone engine.
class ViewEnd {
 public:
  ViewEnd(WebKitWebView* view, Downloads& downloads) : view_(view), downloads_(downloads) {}
  ~ViewEnd() {
    downloads_.unwatch(view_);
    webkit_web_view_stop_loading(view_);
    downloads_.cancel_all_of(view_);
  }
  ViewEnd(const ViewEnd&) = delete;
  ViewEnd& operator=(const ViewEnd&) = delete;

 private:
  WebKitWebView* view_;
  Downloads& downloads_;
};

class WebKitEngine final : public Engine, public sigc::trackable {
 public:
  // `view` is a new page view; `process_started` tells whether its page process was started.
  WebKitEngine(WebSession& session, GObjectPtr<WebKitWebView> view, bool process_started)
      : session_(session),
        view_(std::move(view)),
        view_end_(view_.get(), session.downloads()),
        view_handlers_(view_.get()),
        top_page_input_(view_.get()),
        page_menu_(view_.get(), {[this](std::size_t index, const std::string& words) {
                                   search_selection_.emit(index, words);
                                 },
                                 [this] { downloads_.user_gesture(); }}),
        frame_(*Gtk::make_managed<PageFrame>()),
        notice_(*Gtk::make_managed<PageNotice>()),
        loading_line_(*Gtk::make_managed<LoadingLine>()),
        link_label_(*Gtk::make_managed<LinkLabel>()),
        find_bar_(*Gtk::make_managed<FindBar>(webkit_web_view_get_find_controller(view_.get()))),
        dialogs_(view_.get()),
        login_question_(view_.get()),
        busy_cursor_(gdk_cursor_new_from_name(kBusyCursor, nullptr)),
        external_links_(view_.get(), sigc::mem_fun(*this, &WebKitEngine::on_link_not_opened)),
        page_process_started_(process_started),
        watchdog_(view_.get()) {
    // The page fills the frame; notices lie over it without taking its room.
    gtk_overlay_set_child(frame_.gobj(), GTK_WIDGET(view_.get()));
    // Screen readers name the page view by what it is, not by its type.
    gtk_accessible_update_property(GTK_ACCESSIBLE(view_.get()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   "Webページ", -1);
    frame_.add_overlay(notice_);
    frame_.add_overlay(loading_line_);
    frame_.add_overlay(link_label_);
    frame_.add_overlay(find_bar_);
    frame_.add_overlay(dialogs_.widget());
    frame_.add_overlay(resend_question_.widget());
    frame_.add_overlay(login_question_.widget());
    // The engine's own widgets show what it tells the windows; bound to them, as the frame may
    // destroy them before the engine goes.
    load_progress_.connect(sigc::mem_fun(loading_line_, &LoadingLine::show_progress));
    load_finished_.connect(sigc::mem_fun(loading_line_, &LoadingLine::hide));
    link_hovered_.connect(sigc::mem_fun(link_label_, &LinkLabel::show_hovered));
    session_.downloads().watch(view_.get(),
                               {sigc::mem_fun(*this, &WebKitEngine::may_start_download),
                                sigc::mem_fun(*this, &WebKitEngine::on_download_report)});

    const std::pair<const char*, GCallback> handlers[] = {
        {"load-changed", G_CALLBACK(&WebKitEngine::on_load_changed)},
        {"load-failed", G_CALLBACK(&WebKitEngine::on_load_failed)},
        {"notify::uri", G_CALLBACK(&WebKitEngine::on_uri_changed)},
        {"mouse-target-changed", G_CALLBACK(&WebKitEngine::on_mouse_target_changed)},
        {"create", G_CALLBACK(&WebKitEngine::on_create)},
        {"decide-policy", G_CALLBACK(&WebKitEngine::on_decide_policy)},
        {"web-process-terminated", G_CALLBACK(&WebKitEngine::on_web_process_terminated)},
        {"load-failed-with-tls-errors", G_CALLBACK(&WebKitEngine::on_load_failed_with_tls_errors)},
        {"permission-request", G_CALLBACK(&WebKitEngine::on_permission_request)},
        {"notify::is-loading", G_CALLBACK(&WebKitEngine::on_cursor_changed)},
        {"notify::is-loading", G_CALLBACK(&WebKitEngine::on_loading_changed)},
        {"notify::estimated-load-progress", G_CALLBACK(&WebKitEngine::on_load_progress)},
        {"notify::cursor", G_CALLBACK(&WebKitEngine::on_cursor_changed)},
        {"print", G_CALLBACK(&WebKitEngine::on_print)},
    };
    for (const auto& [signal, handler] : handlers) {
      view_handlers_.connect(signal, handler, this);
    }
    // Notes the user's own clicks and keys on the page: a print request counts as the user's
    // only right after one of them.
    auto input = Gtk::EventControllerLegacy::create();
    input->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    input->signal_event().connect(sigc::mem_fun(*this, &WebKitEngine::on_page_input), false);
    Glib::wrap(GTK_WIDGET(view_.get()))->add_controller(input);
    // Ctrl and the wheel zoom the page, as in the common browsers.
    auto wheel = Gtk::EventControllerScroll::create();
    wheel->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL |
                     Gtk::EventControllerScroll::Flags::DISCRETE);
    wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    wheel->signal_scroll().connect(
        [this, wheel = wheel.get()](double, double dy) {
          if ((wheel->get_current_event_state() & Gdk::ModifierType::CONTROL_MASK) ==
                  Gdk::ModifierType{} ||
              dy == 0) {
            return false;
          }
          zoom(dy < 0 ? 1 : -1);
          return true;
        },
        false);
    Glib::wrap(GTK_WIDGET(view_.get()))->add_controller(wheel);
    // The link label keeps out of the pointer's way. Bound to the label, which the frame owns:
    // the frame may still report the pointer leaving when it goes, after the engine.
    auto pointer = Gtk::EventControllerMotion::create();
    pointer->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    pointer->signal_motion().connect(sigc::mem_fun(link_label_, &LinkLabel::pointer_at));
    pointer->signal_leave().connect(sigc::mem_fun(link_label_, &LinkLabel::pointer_left));
    frame_.add_controller(pointer);
    view_handlers_.connect("notify::has-focus", G_CALLBACK(&WebKitEngine::on_page_focus_changed),
                           this);
    // After the engine's own handlers, which report every load event and failure first.
    unlabeled_pages_ = std::make_unique<UnlabeledPages>(view_.get());
    failure_pages_ = std::make_unique<FailurePages>(view_.get());
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void navigate(const std::string& address) override {
    if (external_links_.take_asked(address)) {
      return;
    }
    run_user_action(
        [view = view_.get(), address] { webkit_web_view_load_uri(view, address.c_str()); },
        address);
  }

  void go_back() override {
    go_to(
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_.get())));
  }

  void go_forward() override {
    go_to(webkit_back_forward_list_get_forward_item(
        webkit_web_view_get_back_forward_list(view_.get())));
  }

  // Stop ends what the page is doing, not the limits on what it may ask for.
  void stop() override {
    watchdog_.forget();
    resend_question_.cancel();
    requested_.clear();
    report_location();
    // A page that no longer answers cannot stop itself: its process goes, and a notice takes
    // its place.
    if (!webkit_web_view_get_is_web_process_responsive(view_.get())) {
      const std::string address = location_url();
      watchdog_.end_page_process();
      show_stopped_notice(address);
      return;
    }
    // WebKit cannot stop a load it has been asked for and not yet started: the view would go
    // on loading nothing for ever. Such a load is stopped as soon as it starts.
    if (awaiting_start_) {
      stop_when_started_ = true;
      return;
    }
    webkit_web_view_stop_loading(view_.get());
  }

  void refresh() override {
    run_user_action([view = view_.get()] { webkit_web_view_reload(view); }, view_address());
  }

  // WebKit shows nothing without an address for the page: one standing for no address is shown
  // as the blank page, which the engine reports as no address.
  void show_notice_page(const std::string& html, const std::string& address) override {
    watchdog_.forget();
    requested_.clear();
    webkit_web_view_load_alternate_html(
        view_.get(), html.c_str(), address.empty() ? kBlankPage.data() : address.c_str(), nullptr);
  }

  void find_in_page() override { find_bar_.open(); }

  void find_next(bool forward) override { find_bar_.find_next(forward); }

  void zoom(int steps) override {
    webkit_web_view_set_zoom_level(
        view_.get(),
        steps == 0 ? 1.0 : core::zoom_step(webkit_web_view_get_zoom_level(view_.get()), steps));
  }

  // The print dialog belongs to the window: it closes with it.
  void print() override {
    GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view_.get()));
    auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view_.get())));
    webkit_print_operation_run_dialog(operation.get(), window);
  }

  void prepare_for(const std::string& address) override {
    if (!page_process_started_ && webkit_web_view_get_uri(view_.get()) == nullptr) {
      start_page_process(view_.get());
    }
    page_process_started_ = true;
    session_.look_up_host_ahead(address);
  }

  void set_selection_searches(std::vector<std::string> names) override {
    page_menu_.set_searches(std::move(names));
  }

  // The page on screen: a load that is stopped or fails before it commits leaves the address of
  // the page still shown.
  std::string location_url() const override { return committed_; }
  std::string requested_url() const override { return requested_; }

  Gtk::Widget& widget() override { return frame_; }

 private:
  void report_location() { location_changed_.emit(address_shown()); }

  // The address the view shows, as the engine reports it: the blank page has none.
  std::string view_address() const {
    const char* uri = webkit_web_view_get_uri(view_.get());
    if (uri == nullptr || uri == kBlankPage) {
      return {};
    }
    return uri;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    engine->awaiting_start_ = false;
    if (event == WEBKIT_LOAD_STARTED && std::exchange(engine->stop_when_started_, false)) {
      webkit_web_view_stop_loading(view);
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
      engine->downloads_.page_loaded();
    }
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
      engine->committed_ = engine->view_address();
      engine->requested_.clear();
    }
    engine->report_location();
  }

  // Returns FALSE so that the failure pages show the error. A load that failed before it
  // committed leaves the page that was shown.
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    engine->awaiting_start_ = false;
    engine->stop_when_started_ = false;
    engine->requested_.clear();
    engine->report_location();
    return FALSE;
  }

  // While a load is under way, the view's address is only the address being tried; otherwise
  // (and for a jump to a #fragment) the page moved within itself, with the history API or a
  // fragment, and the address is the page's.
  static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    const std::string address = engine->view_address();
    if (!webkit_web_view_is_loading(view) || core::same_document(address, engine->committed_)) {
      engine->committed_ = address;
    }
    engine->report_location();
  }

  static void on_mouse_target_changed(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                      gpointer self) {
    std::optional<std::string> link;
    if (webkit_hit_test_result_context_is_link(hit)) {
      if (const char* address = webkit_hit_test_result_get_link_uri(hit)) {
        link = address;
      }
    }
    static_cast<WebKitEngine*>(self)->link_hovered_.emit(link);
  }

  static void on_loading_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    if (webkit_web_view_is_loading(view)) {
      engine->load_progress_.emit(webkit_web_view_get_estimated_load_progress(view));
    } else {
      engine->load_finished_.emit();
    }
  }

  static void on_load_progress(WebKitWebView* view, GParamSpec*, gpointer self) {
    if (webkit_web_view_is_loading(view)) {
      static_cast<WebKitEngine*>(self)->load_progress_.emit(
          webkit_web_view_get_estimated_load_progress(view));
    }
  }

  // Every window has one view: a link or script asking for a new window gets its page in this
  // one, when the user asked for it on the top page itself (see core::may_open_in_same_view) or
  // chose to open the link from the page's menu; a click in a frame, even one of the same site,
  // may not replace the page around it. A link for another program goes to the desktop
  // (ExternalLinks). WebKit is given no new view.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* target = webkit_uri_request_get_uri(request);
    if (engine->external_links_.take(target, webkit_navigation_action_is_user_gesture(action),
                                     engine->last_user_input_)) {
      return nullptr;
    }
    // The user chose to open this link from the page's menu.
    if (target != nullptr && engine->page_menu_.take_opened_link(target)) {
      engine->open_from_page(target);
      return nullptr;
    }
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* requester =
        headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    if (target != nullptr &&
        core::may_open_in_same_view(target, requester != nullptr ? requester : "",
                                    engine->location_url(),
                                    webkit_navigation_action_is_user_gesture(action) &&
                                        engine->top_page_input_.last_press_on_top_page())) {
      engine->open_from_page(target);
    }
    return nullptr;
  }

  // Loads `address` as the page itself would by setting its location, so the engine checks it
  // as it checks a link, rather than as a load of the program's own.
  void open_from_page(const char* address) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "address", "s", address);
    webkit_web_view_call_async_javascript_function(view_.get(), "location.assign(address);", -1,
                                                   g_variant_dict_end(&arguments), kProgramWorld,
                                                   nullptr, nullptr, nullptr, nullptr);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    // The question holds the decision until the user answers; the user's action, a reload or
    // a step in the history, now waits for the user rather than for the page.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        engine->resend_question_.hold(decision)) {
      engine->watchdog_.forget();
      engine->requested_.clear();
      engine->report_location();
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (engine->external_links_.take(
              webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)),
              webkit_navigation_action_is_user_gesture(action), engine->last_user_input_)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      if (webkit_navigation_action_is_user_gesture(action)) {
        engine->downloads_.user_gesture();
      }
      return FALSE;
    }
    if (must_download(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      webkit_policy_decision_download(decision);
    } else {
      webkit_policy_decision_use(decision);
    }
    return TRUE;
  }

  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    const std::string address = engine->location_url();
    // A blank view has nothing to bring back, and a page the engine ended itself is not
    // brought back.
    if (address.empty() || (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API &&
                            engine->watchdog_.ending_page_process())) {
      return;
    }
    engine->requested_.clear();
    switch (engine->crash_recovery_.after_crash(core::CrashRecovery::Clock::now())) {
      case core::CrashRecovery::Step::Reload:
        // WebKit is still busy with the dead process while it tells of it. Bound to the engine,
        // so the reload goes with it.
        Glib::signal_idle().connect(sigc::mem_fun(*engine, &WebKitEngine::reload_once));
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
    if (current != engine->busy_cursor_.get() && current != engine->page_cursor_.get()) {
      engine->page_cursor_.reset(current != nullptr ? GDK_CURSOR(g_object_ref(current)) : nullptr);
    }
    GdkCursor* page = engine->page_cursor_.get();
    const bool plain = page == nullptr || g_strcmp0(gdk_cursor_get_name(page), "default") == 0;
    GdkCursor* wanted =
        webkit_web_view_is_loading(view) && plain ? engine->busy_cursor_.get() : page;
    if (wanted != current) {
      gtk_widget_set_cursor(widget, wanted);
    }
  }

  bool reload_once() {
    webkit_web_view_reload(view_.get());
    return false;
  }

  // print() runs only right after the user's own click or key, and not again and again.
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    const auto now = core::RequestFlood::Clock::now();
    const bool by_user = now - engine->last_user_input_ < kUserInputCountsFor;
    return by_user && engine->print_flood_.allow(now) ? FALSE : TRUE;
  }

  bool on_page_input(const Glib::RefPtr<const Gdk::Event>& event) {
    const auto type = event->get_event_type();
    if (type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::KEY_PRESS) {
      last_user_input_ = core::RequestFlood::Clock::now();
      top_page_input_.user_pressed();
      page_menu_.user_pressed();
    }
    // Tab on the page itself (not in one of the engine's dialogs over it) goes to the page,
    // which walks its own links and fields; when it has none left, the view lets the focus go.
    if (type == Gdk::Event::Type::KEY_PRESS && gtk_widget_has_focus(GTK_WIDGET(view_.get()))) {
      const guint key = event->get_keyval();
      const bool shift =
          (event->get_modifier_state() & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
      if (key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab || key == GDK_KEY_ISO_Left_Tab) {
        tab_forward_ = key != GDK_KEY_ISO_Left_Tab && !shift;
        tab_at_ = core::RequestFlood::Clock::now();
      }
    }
    return false;
  }

  // The view lost the focus right after a Tab it passed to the page: the page's walk ran off
  // its end.
  static void on_page_focus_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
    auto* engine = static_cast<WebKitEngine*>(self);
    if (gtk_widget_has_focus(GTK_WIDGET(view)) || !engine->tab_at_) {
      return;
    }
    const bool recent = core::RequestFlood::Clock::now() - *engine->tab_at_ < kTabLeavesWithin;
    engine->tab_at_.reset();
    if (recent) {
      // Told once the view has finished handing the focus on, so the window's own move comes
      // last.
      const bool forward = engine->tab_forward_;
      Glib::signal_idle().connect_once(sigc::track_obj(
          [engine, forward] { engine->focus_leaves_page_.emit(forward); }, *engine));
    }
  }

  // A load the user asked for ends the one under way first, closes the page's dialogs and
  // lifts the limits on dialogs and printing; the watchdog then sees it through. The load under
  // way is ended before anything of the new one is set: WebKit may report its end from inside
  // the call.
  void run_user_action(const PageWatchdog::Action& action, const std::string& target) {
    dialogs_.user_navigates();
    resend_question_.cancel();
    login_question_.cancel();
    print_flood_.reset();
    downloads_.user_gesture();
    stop_when_started_ = false;
    webkit_web_view_stop_loading(view_.get());
    awaiting_start_ = true;
    // Set again each time the watchdog runs the action on a fresh page process: ending the old
    // one ends its load.
    watchdog_.run(
        [this, action, target] {
          requested_ = target;
          action();
        },
        target, !committed_.empty());
    if (!webkit_web_view_is_loading(view_.get())) {
      awaiting_start_ = false;
      requested_.clear();
    }
    report_location();
  }

  // Goes to `item` of the history, the same one again when the watchdog runs it on a fresh
  // page process.
  void go_to(WebKitBackForwardListItem* item) {
    if (item == nullptr) {
      return;
    }
    const std::shared_ptr<WebKitBackForwardListItem> kept(
        WEBKIT_BACK_FORWARD_LIST_ITEM(g_object_ref(item)), g_object_unref);
    run_user_action([view = view_.get(),
                     kept] { webkit_web_view_go_to_back_forward_list_item(view, kept.get()); },
                    webkit_back_forward_list_item_get_uri(item));
  }

  bool may_start_download() {
    return downloads_.allow(core::site_of(committed_), core::DownloadAllowance::Clock::now());
  }

  void on_download_report(unsigned long serial, DownloadEvent event, const std::string& text) {
    switch (event) {
      case DownloadEvent::Started:
        notice_.show_running(
            serial, text,
            sigc::track_obj([this, serial] { session_.downloads().cancel(serial); }, *this));
        return;
      case DownloadEvent::Saved:
      case DownloadEvent::Cancelled:
        notice_.show_done(serial, text, false);
        return;
      case DownloadEvent::Failed:
        notice_.show_done(serial, text, true);
        return;
    }
  }

  // No program of the desktop's opened a link for another program: the page stays, and a
  // notice over it says so.
  void on_link_not_opened(const std::string& address) {
    notice_.show_done(kLinkNotOpenedNotice, core::link_not_opened_notice(address), false);
  }

  void show_stopped_notice(const std::string& address) {
    show_notice_page(core::stopped_page_notice(address), address);
  }

  WebSession& session_;
  // The view's widget tree (the frame) owns it; this reference keeps it whole until the
  // handlers below are gone, whichever lets go first.
  GObjectPtr<WebKitWebView> view_;
  ViewEnd view_end_;
  SignalHandlers view_handlers_;
  TopPageInput top_page_input_;
  PageMenu page_menu_;
  PageFrame& frame_;
  PageNotice& notice_;
  LoadingLine& loading_line_;
  LinkLabel& link_label_;
  FindBar& find_bar_;
  ScriptDialogs dialogs_;
  ResendQuestion resend_question_;
  LoginQuestion login_question_;
  core::CrashRecovery crash_recovery_;
  GObjectPtr<GdkCursor> busy_cursor_;
  GObjectPtr<GdkCursor> page_cursor_;  // the pointer the page last asked for
  ExternalLinks external_links_;
  std::string committed_;      // the address of the page on screen
  std::string requested_;      // the user's load on its way, see requested_url()
  bool page_process_started_;  // by start_page_process(), before any load
  core::RequestFlood print_flood_;
  core::DownloadAllowance downloads_;
  core::RequestFlood::Clock::time_point last_user_input_;
  std::optional<core::RequestFlood::Clock::time_point> tab_at_;  // Tab passed to the page
  bool tab_forward_ = true;
  bool awaiting_start_ = false;     // a load the user asked for that WebKit has not started
  bool stop_when_started_ = false;  // the user stopped it meanwhile
  PageWatchdog watchdog_;
  // Both hold the view and listen to it; they go before the view's handle.
  std::unique_ptr<UnlabeledPages> unlabeled_pages_;
  std::unique_ptr<FailurePages> failure_pages_;
};

// Keeps at most one page view readied for the next engine, until it is taken or has not been
// asked for again within the time given.
class WebKitEngines final : public EngineFactory, public sigc::trackable {
 public:
  explicit WebKitEngines(std::chrono::milliseconds prepared_kept_for)
      : prepared_kept_for_(prepared_kept_for) {}

  std::unique_ptr<Engine> make() override {
    if (!prepared_) {
      return std::make_unique<WebKitEngine>(session_, session_.new_page_view(), false);
    }
    unused_.disconnect();
    return std::make_unique<WebKitEngine>(session_, std::move(prepared_), true);
  }

  void prepare_next(const std::string& address) override {
    if (!prepared_) {
      prepared_ = session_.new_page_view();
      start_page_process(prepared_.get());
    }
    session_.look_up_host_ahead(address);
    unused_.disconnect();
    unused_ = Glib::signal_timeout().connect(
        sigc::mem_fun(*this, &WebKitEngines::on_prepared_unused), prepared_kept_for_.count());
  }

 private:
  bool on_prepared_unused() {
    prepared_.reset();
    return false;
  }

  WebSession session_;
  std::chrono::milliseconds prepared_kept_for_;
  GObjectPtr<WebKitWebView> prepared_;  // not in any window yet
  sigc::connection unused_;             // lets the prepared view go
};

}  // namespace

std::unique_ptr<EngineFactory> make_webkit_engines(std::chrono::milliseconds prepared_kept_for) {
  // The frame's own widget type needs gtkmm's type tables.
  Gtk::init_gtkmm_internals();
  return std::make_unique<WebKitEngines>(prepared_kept_for);
}

}  // namespace brivane::engine
