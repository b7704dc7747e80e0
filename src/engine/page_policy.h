#pragma once

#include <gtk/gtk.h>

#include "gobject_handles.h"
#include "page_rules.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitPrintOperation WebKitPrintOperation;

namespace brivane::engine {

class ExternalLinks;
class Navigation;
class PageDownloads;
class PageMenu;
class TopPageInput;
class UserInput;

// What a page may do beyond showing itself:
// - open a window: every window has one view, so a link or script asking for a new window gets
//   its page in this one, when the user asked for it on the top page itself (see
//   core::may_open_in_same_view) or chose to open the link from the page's menu; a click in a
//   frame, even one of the same site, may not replace the page around it. WebKit is given no
//   new view.
// - go to a link for another program: handed to the desktop (ExternalLinks), never loaded.
// - download: a response the view cannot show, or one its server asks to be saved; the user's
//   gesture that led to it counts for PageDownloads.
// - print: only right after the user's own click or key, and not again and again.
// - use the camera, microphone, location, notifications and the like: never.
class PagePolicy {
 public:
  // The parts it asks.
  struct Parts {
    const Navigation& navigation;
    const UserInput& input;
    const TopPageInput& top_page_input;
    PageMenu& menu;
    ExternalLinks& external_links;
    PageDownloads& downloads;
  };

  PagePolicy(WebKitWebView* view, Parts parts);

  PagePolicy(const PagePolicy&) = delete;
  PagePolicy& operator=(const PagePolicy&) = delete;

  // The user navigates: the page may print afresh.
  void user_navigates() { print_flood_.reset(); }

 private:
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                   gpointer self);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer);
  void open_from_page(const char* address);

  WebKitWebView* view_;
  Parts parts_;
  core::RequestFlood print_flood_;
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
