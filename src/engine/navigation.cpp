#include "navigation.h"

#include <webkit/webkit.h>

#include <memory>
#include <string_view>
#include <utility>

#include "notice_pages.h"
#include "page_rules.h"

namespace brivane::engine {
namespace {

constexpr std::string_view kBlankPage = "about:blank";

}  // namespace

Navigation::Navigation(WebKitWebView* view, PageWatchdog& watchdog, std::function<void()> user_acts,
                       std::function<void()> moved)
    : view_(view),
      watchdog_(watchdog),
      user_acts_(std::move(user_acts)),
      moved_(std::move(moved)),
      handlers_(view) {
  handlers_.connect("load-changed", G_CALLBACK(&Navigation::on_load_changed), this);
  handlers_.connect("load-failed", G_CALLBACK(&Navigation::on_load_failed), this);
  handlers_.connect("notify::uri", G_CALLBACK(&Navigation::on_uri_changed), this);
}

void Navigation::load(const std::string& address) {
  run_user_action([view = view_, address] { webkit_web_view_load_uri(view, address.c_str()); },
                  address);
}

void Navigation::go_back() {
  go_to(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_)));
}

void Navigation::go_forward() {
  go_to(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_)));
}

void Navigation::reload() {
  run_user_action([view = view_] { webkit_web_view_reload(view); }, view_address());
}

void Navigation::stop() {
  watchdog_.forget();
  requested_.clear();
  moved_();
  // A page that no longer answers cannot stop itself: its process goes, and a notice takes its
  // place.
  if (!webkit_web_view_get_is_web_process_responsive(view_)) {
    const std::string address = committed_;
    watchdog_.end_page_process();
    show_page(core::stopped_page_notice(address), address);
    return;
  }
  // WebKit cannot stop a load it has been asked for and not yet started: the view would go on
  // loading nothing for ever. Such a load is stopped as soon as it starts.
  if (awaiting_start_) {
    stop_when_started_ = true;
    return;
  }
  webkit_web_view_stop_loading(view_);
}

// WebKit shows nothing without an address for the page: one standing for no address is shown
// as the blank page, which counts as no address.
void Navigation::show_page(const std::string& html, const std::string& address) {
  watchdog_.forget();
  requested_.clear();
  webkit_web_view_load_alternate_html(
      view_, html.c_str(), address.empty() ? kBlankPage.data() : address.c_str(), nullptr);
}

void Navigation::user_load_waits() {
  watchdog_.forget();
  requested_.clear();
  moved_();
}

// The load under way is ended before anything of the new one is set: WebKit may report its end
// from inside the call.
void Navigation::run_user_action(const PageWatchdog::Action& action, const std::string& target) {
  user_acts_();
  user_action_ = action;
  user_target_ = target;
  tried_again_ = false;
  start(action, target);
}

void Navigation::start(const PageWatchdog::Action& action, const std::string& target) {
  stop_when_started_ = false;
  webkit_web_view_stop_loading(view_);
  awaiting_start_ = true;
  // Set again each time the watchdog runs the action on a fresh page process: ending the old
  // one ends its load.
  watchdog_.run(
      [this, action, target] {
        requested_ = target;
        action();
      },
      target, !committed_.empty());
  if (!webkit_web_view_is_loading(view_)) {
    awaiting_start_ = false;
    requested_.clear();
  }
  moved_();
}

// Goes to `item` of the history, the same one again when the watchdog runs it on a fresh page
// process.
void Navigation::go_to(WebKitBackForwardListItem* item) {
  if (item == nullptr) {
    return;
  }
  const auto kept = shared_ref(item);
  run_user_action(
      [view = view_, kept] { webkit_web_view_go_to_back_forward_list_item(view, kept.get()); },
      webkit_back_forward_list_item_get_uri(item));
}

// The address the view shows, as the engine reports it: the blank page has none.
std::string Navigation::view_address() const {
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || uri == kBlankPage) {
    return {};
  }
  return uri;
}

void Navigation::on_load_changed(WebKitWebView* view, int event, gpointer self) {
  auto* navigation = static_cast<Navigation*>(self);
  navigation->awaiting_start_ = false;
  if (event == WEBKIT_LOAD_STARTED && std::exchange(navigation->stop_when_started_, false)) {
    webkit_web_view_stop_loading(view);
  }
  if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
    navigation->committed_ = navigation->view_address();
    navigation->requested_.clear();
  }
  navigation->moved_();
}

// Returns FALSE so that the failure pages show the error. A load that failed before it
// committed leaves the page that was shown.
//
// The user's load is asked for once more when the network dropped it as cancelled in GIO's own
// words: a stop, the user's or a page's, carries WebKit's cancel code instead. Seen with a
// certificate that does not check out: now and then the first load of a view ends so, without
// WebKit telling of the certificate; asked again, it does.
gboolean Navigation::on_load_failed(WebKitWebView*, int, gchar*, GError* error, gpointer self) {
  auto* navigation = static_cast<Navigation*>(self);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && !navigation->requested_.empty() &&
      navigation->user_action_ && !std::exchange(navigation->tried_again_, true)) {
    // A copy: starting it again may replace what the navigation holds.
    const PageWatchdog::Action action = navigation->user_action_;
    navigation->start(action, navigation->user_target_);
    return TRUE;
  }
  navigation->awaiting_start_ = false;
  navigation->stop_when_started_ = false;
  navigation->requested_.clear();
  navigation->moved_();
  return FALSE;
}

// While a load is under way, the view's address is only the address being tried; otherwise
// (and for a jump to a #fragment) the page moved within itself, with the history API or a
// fragment, and the address is the page's.
void Navigation::on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* navigation = static_cast<Navigation*>(self);
  const std::string address = navigation->view_address();
  if (!webkit_web_view_is_loading(view) || core::same_document(address, navigation->committed_)) {
    navigation->committed_ = address;
  }
  navigation->moved_();
}

}  // namespace brivane::engine
