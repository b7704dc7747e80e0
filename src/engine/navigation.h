#pragma once

#include <functional>
#include <string>

#include "gobject_handles.h"
#include "page_watchdog.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

namespace brivane::engine {

// The view's way through its pages: the loads and steps in the history the user asks for, and
// where the view stands. `moved` is told at every step of a load and every change of where it
// stands (see Engine::signal_location_changed). Each user's action first tells `user_acts`, so
// the parts that hold the page's questions and limits start afresh; it then ends the load under
// way, and the watchdog sees the new one through. The page on screen is the one committed last:
// a load that is stopped or fails before it commits leaves the address of the page still
// shown.
class Navigation {
 public:
  Navigation(WebKitWebView* view, PageWatchdog& watchdog, std::function<void()> user_acts,
             std::function<void()> moved);

  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Loads `address`, a finished address.
  void load(const std::string& address);
  void go_back();
  void go_forward();
  void reload();
  // Ends what the page is doing, not the limits on what it may ask for.
  void stop();
  // Shows `html` in place of the page, as the page at `address` (none: the blank page).
  void show_page(const std::string& html, const std::string& address);

  // The user's load now waits for the user rather than for the page (a question over it).
  void user_load_waits();
  // The user's load went with the page's process.
  void forget_request() { requested_.clear(); }

  // The address of the page shown; empty while the view is blank.
  const std::string& location() const { return committed_; }
  // The address the user asked for, until its load commits or ends without a page.
  const std::string& requested() const { return requested_; }

 private:
  void run_user_action(const PageWatchdog::Action& action, const std::string& target);
  // Runs the user's action, as the watchdog sees it through.
  void start(const PageWatchdog::Action& action, const std::string& target);
  void go_to(WebKitBackForwardListItem* item);
  std::string view_address() const;

  static void on_load_changed(WebKitWebView* view, int event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, int, gchar*, GError*, gpointer self);
  static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer self);

  WebKitWebView* view_;
  PageWatchdog& watchdog_;
  std::function<void()> user_acts_;
  std::function<void()> moved_;
  std::string committed_;             // the address of the page on screen
  std::string requested_;             // the user's load on its way
  bool awaiting_start_ = false;       // a load the user asked for that WebKit has not started
  bool stop_when_started_ = false;    // the user stopped it meanwhile
  PageWatchdog::Action user_action_;  // the user's last action and the page it loads,
  std::string user_target_;           // for one more try when the network drops it
  bool tried_again_ = false;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
