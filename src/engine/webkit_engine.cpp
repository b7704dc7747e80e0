#include "webkit_engine.h"

#include <gtkmm/eventcontrollermotion.h>
#include <webkit/webkit.h>

#include <limits>
#include <memory>

#include "find_bar.h"
#include "link_label.h"
#include "loading_line.h"
#include "notice_pages.h"
#include "page_frame.h"
#include "page_notice.h"
#include "program_world.h"
#include "web_session.h"

namespace brivane::engine {
namespace {

// The one notice line telling that no program opened a link: each such notice replaces the
// last. Downloads count their lines up from 1.
constexpr PageNotice::Key kLinkNotOpenedNotice = std::numeric_limits<PageNotice::Key>::max();

// Starts the page process of `view`, which has loaded nothing. A script call needs the process as
// a load would, but leaves no blank page in the view's history; the view's first load then runs
// in that process. When the process answers, `answered`, if it is still there, is set.
void start_page_process(WebKitWebView* view, std::weak_ptr<bool> answered) {
  webkit_web_view_evaluate_javascript(
      view, "0", -1, kProgramWorld, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::weak_ptr<bool>> answered(
            static_cast<std::weak_ptr<bool>*>(data));
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                         result, nullptr)) {
          g_object_unref(value);
          if (const auto flag = answered->lock()) {
            *flag = true;
          }
        }
      },
      new std::weak_ptr<bool>(std::move(answered)));
}

}  // namespace

ViewEnd::~ViewEnd() {
  webkit_web_view_stop_loading(view_);
  downloads_.cancel_all_of(view_);
}

WebKitEngine::WebKitEngine(WebSession& session, GObjectPtr<WebKitWebView> view)
    : session_(session),
      view_(std::move(view)),
      view_end_(view_.get(), session.downloads()),
      frame_(*Gtk::make_managed<PageFrame>(view_.get())),
      notice_(*Gtk::make_managed<PageNotice>()),
      loading_line_(*Gtk::make_managed<LoadingLine>()),
      link_label_(*Gtk::make_managed<LinkLabel>()),
      find_bar_(*Gtk::make_managed<FindBar>(webkit_web_view_get_find_controller(view_.get()))),
      input_(view_.get(),
             [this] {
               top_page_input_.user_pressed();
               page_menu_.user_pressed();
             }),
      top_page_input_(view_.get()),
      page_menu_(view_.get(), {[this](std::size_t index, const std::string& words) {
                                 search_selection_.emit(index, words);
                               },
                               [this] { downloads_.user_gesture(); }}),
      dialogs_(view_.get()),
      login_question_(view_.get()),
      watchdog_(view_.get()),
      navigation_(
          view_.get(), watchdog_, [this] { user_acts(); },
          [this] { location_changed_.emit(address_shown()); }),
      downloads_(view_.get(), session.downloads(), navigation_, notice_),
      external_links_(view_.get(), input_, sigc::mem_fun(*this, &WebKitEngine::on_link_not_opened)),
      resend_question_(view_.get(), [this] { navigation_.user_load_waits(); }),
      policy_(view_.get(),
              {navigation_, input_, top_page_input_, page_menu_, external_links_, downloads_}),
      crashed_pages_(view_.get(), navigation_, watchdog_),
      link_hover_(view_.get(), link_hovered_),
      loading_signs_(view_.get(), load_started_, load_progress_, load_finished_),
      zoom_(view_.get()),
      keyboard_hand_off_(view_.get(), focus_leaves_page_),
      unlabeled_pages_(view_.get()),
      failure_pages_(view_.get()) {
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
  // The link label keeps out of the pointer's way. Bound to the label, which the frame owns:
  // the frame may still report the pointer leaving when it goes, after the engine.
  auto pointer = Gtk::EventControllerMotion::create();
  pointer->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  pointer->signal_motion().connect(sigc::mem_fun(link_label_, &LinkLabel::pointer_at));
  pointer->signal_leave().connect(sigc::mem_fun(link_label_, &LinkLabel::pointer_left));
  frame_.add_controller(pointer);
}

void WebKitEngine::navigate(const std::string& address) {
  if (external_links_.take_asked(address)) {
    return;
  }
  navigation_.load(address);
}

// A question waiting to send a form again goes with what the page was doing.
void WebKitEngine::stop() {
  resend_question_.cancel();
  navigation_.stop();
}

void WebKitEngine::find_in_page() {
  find_bar_.open();
}

void WebKitEngine::find_next(bool forward) {
  find_bar_.find_next(forward);
}

// The print dialog belongs to the window: it closes with it.
void WebKitEngine::print() {
  GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view_.get()));
  auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view_.get())));
  webkit_print_operation_run_dialog(operation.get(), window);
}

void WebKitEngine::prepare_for(const std::string& address) {
  if (!page_process_answered_) {
    page_process_answered_ = std::make_shared<bool>(false);
    start_page_process(view_.get(), page_process_answered_);
  }
  session_.ready_request(address, view_.get());
}

Gtk::Widget& WebKitEngine::widget() {
  return frame_;
}

// The page's dialogs and questions close, answered as cancelled, and the limits on what it may
// ask for start afresh.
void WebKitEngine::user_acts() {
  dialogs_.user_navigates();
  resend_question_.cancel();
  login_question_.cancel();
  policy_.user_navigates();
  downloads_.user_gesture();
}

// No program of the desktop's opened a link for another program: the page stays, and a notice
// over it says so.
void WebKitEngine::on_link_not_opened(const std::string& address) {
  notice_.show_done(kLinkNotOpenedNotice, core::link_not_opened_notice(address), false);
}

}  // namespace brivane::engine
