#include "page_watchdog.h"

#include <webkit/webkit.h>

#include <chrono>

#include "page_rules.h"
#include "program_world.h"

namespace brivane::engine {
namespace {

// The user's action is checked this long after it was asked for, and again as long as it has
// not taken effect.
constexpr std::chrono::milliseconds kStartWithin{2000};
// A user's load the page seems to have dropped (the view went elsewhere, or the load was
// cancelled) is looked at again this soon: by then a load that ended for a reason of its own
// (it became a download) has said so.
constexpr std::chrono::milliseconds kDroppedCheckAfter{300};
// A page that does not answer a trivial script within this no longer answers at all.
constexpr std::chrono::milliseconds kAnswerWithin{1000};
// A page still holding the action after this many fresh processes is left to the user.
constexpr int kRetriesAtMost = 3;

std::string view_uri(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

}  // namespace

PageWatchdog::PageWatchdog(WebKitWebView* view) : view_(view), handlers_(view) {
  handlers_.connect("load-changed", G_CALLBACK(&PageWatchdog::on_load_changed), this);
  handlers_.connect("load-failed", G_CALLBACK(&PageWatchdog::on_load_failed), this);
  handlers_.connect("notify::uri", G_CALLBACK(&PageWatchdog::on_uri_changed), this);
  handlers_.connect("notify::is-web-process-responsive",
                    G_CALLBACK(&PageWatchdog::on_responsive_changed), this);
}

void PageWatchdog::run(const Action& action, const std::string& target, bool page_shown) {
  forget();
  if (!webkit_web_view_get_is_web_process_responsive(view_)) {
    end_page_process();
  }
  retries_ = 0;
  if (page_shown) {
    pending_ = action;
    target_ = target;
    arm();
  }
  action();
  // WebKit names the page it goes to in its own spelling as soon as it is asked.
  if (pending_ && webkit_web_view_is_loading(view_)) {
    target_ = view_uri(view_);
  }
}

void PageWatchdog::forget() {
  pending_ = nullptr;
  check_.disconnect();
  dropped_check_.disconnect();
  if (probe_) {
    g_cancellable_cancel(probe_.get());
    probe_.reset();
  }
}

void PageWatchdog::end_page_process() {
  ending_page_process_ = true;
  webkit_web_view_terminate_web_process(view_);
  ending_page_process_ = false;
}

void PageWatchdog::arm() {
  check_.disconnect();
  check_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PageWatchdog::on_check_due),
                                          kStartWithin.count());
}

bool PageWatchdog::on_the_way() const {
  return webkit_web_view_is_loading(view_) && core::same_document(view_uri(view_), target_);
}

void PageWatchdog::on_load_changed(WebKitWebView* view, int event, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  if (!watchdog->pending_) {
    return;
  }
  switch (static_cast<WebKitLoadEvent>(event)) {
    case WEBKIT_LOAD_REDIRECTED:
      // The server sends the user's page on to another address.
      if (webkit_web_view_is_loading(view)) {
        watchdog->target_ = view_uri(view);
      }
      return;
    case WEBKIT_LOAD_COMMITTED:
    case WEBKIT_LOAD_FINISHED:
      if (core::same_document(view_uri(view), watchdog->target_)) {
        watchdog->forget();
      }
      return;
    case WEBKIT_LOAD_STARTED:
      return;
  }
}

// A load that failed has taken effect (its failure page shows); one that was cancelled, by the
// page or by another load, has not.
gboolean PageWatchdog::on_load_failed(WebKitWebView*, int, gchar* failing_uri, GError* error,
                                      gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  const bool cancelled =
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  if (watchdog->pending_ && failing_uri != nullptr &&
      core::same_document(failing_uri, watchdog->target_)) {
    if (cancelled) {
      watchdog->check_dropped_soon();
    } else {
      watchdog->forget();
    }
  }
  return FALSE;
}

// A move within the page (a #fragment of the history) needs no load: it is there when the view
// shows its address.
void PageWatchdog::on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  if (!watchdog->pending_) {
    return;
  }
  if (!webkit_web_view_is_loading(view) && view_uri(view) == watchdog->target_) {
    watchdog->forget();
  } else if (!watchdog->on_the_way()) {
    watchdog->check_dropped_soon();
  }
}

// A page flooding its own address drops the user's load again and again; it is taken up
// again on a fresh process soon after, not only at the next regular check.
void PageWatchdog::check_dropped_soon() {
  if (dropped_check_.connected()) {
    return;
  }
  // Bound to the watchdog, so the check goes with it.
  dropped_check_ = Glib::signal_timeout().connect(
      sigc::mem_fun(*this, &PageWatchdog::on_dropped_check_due), kDroppedCheckAfter.count());
}

bool PageWatchdog::on_dropped_check_due() {
  if (pending_ && !on_the_way()) {
    retry();
  }
  return false;
}

void PageWatchdog::on_responsive_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* watchdog = static_cast<PageWatchdog*>(self);
  if (!webkit_web_view_get_is_web_process_responsive(view) && watchdog->pending_) {
    watchdog->retry();
  }
}

bool PageWatchdog::on_check_due() {
  if (!pending_) {
    return false;
  }
  if (!webkit_web_view_get_is_web_process_responsive(view_)) {
    retry();
    return false;
  }
  probe_ = GObjectPtr<GCancellable>(g_cancellable_new());
  // The callback owns a reference of the cancellable: it runs (cancelled) also after the
  // watchdog is gone.
  webkit_web_view_evaluate_javascript(view_, "0", -1, kProgramWorld, nullptr, probe_.get(),
                                      &PageWatchdog::on_probe_answered,
                                      take_ref(probe_.get()).release());
  check_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PageWatchdog::on_probe_unanswered),
                                          kAnswerWithin.count());
  return false;
}

void PageWatchdog::on_probe_answered(GObject* view, GAsyncResult* result, gpointer data) {
  GObjectPtr<GCancellable> probe(static_cast<GCancellable*>(data));
  const GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  // Cancelling tells the watchdog that the page answered; a probe already cancelled belongs
  // to an action that is over.
  g_cancellable_cancel(probe.get());
}

// The page answered (its probe is cancelled) or did not. One that answers while the user's
// page is on its way is only slow; one that answers but went elsewhere dropped the user's load.
bool PageWatchdog::on_probe_unanswered() {
  const bool answered = probe_ && g_cancellable_is_cancelled(probe_.get());
  probe_.reset();
  if (!pending_) {
    return false;
  }
  if (answered && on_the_way()) {
    arm();
  } else {
    retry();
  }
  return false;
}

void PageWatchdog::retry() {
  if (retries_ >= kRetriesAtMost) {
    forget();
    return;
  }
  const Action action = pending_;
  const std::string target = target_;
  const int retries = retries_ + 1;
  forget();
  end_page_process();
  pending_ = action;
  target_ = target;
  retries_ = retries;
  arm();
  action();
}

}  // namespace brivane::engine
