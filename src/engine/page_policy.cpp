/*
 * Answers, for one page view, what WebKit asks of the program: new windows, navigations,
 * responses, printing and permissions. The constructor connects each handler to the view, and the
 * handlers read the shared Parts. A request for a new window never gets one: it goes to external
 * links, or is loaded in this same view from the page's side, or is dropped. A navigation started
 * by a user gesture lets the page start a download, a response is either shown or downloaded,
 * printing needs fresh input and room in a flood limit, and every permission request is refused.
 */
#include "page_policy.h"

#include <webkit/webkit.h>

#include "external_links.h"
#include "navigation.h"
#include "page_downloads.h"
#include "page_menu.h"
#include "program_world.h"
#include "top_page_input.h"
#include "user_input.h"

namespace brivane::engine {
namespace {

// A response the view cannot show, or one its server asks to be saved, is downloaded.
bool must_download(WebKitResponsePolicyDecision* decision) {
  // A type the view cannot show is downloaded whatever the headers say.
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) {
    return true;
  }
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  char* disposition = nullptr;
  // With no headers, or no Content-Disposition among them, the response is shown.
  if (headers == nullptr ||
      !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
    return false;
  }
  // Only the disposition type "attachment", in any letter case, downloads; "inline" or any other
  // type is shown.
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

}  // namespace

PagePolicy::PagePolicy(WebKitWebView* view, Parts parts)
    : view_(view), parts_(parts), handlers_(view) {
  // Each handler receives this object as its data.
  handlers_.connect("create", G_CALLBACK(&PagePolicy::on_create), this);
  handlers_.connect("decide-policy", G_CALLBACK(&PagePolicy::on_decide_policy), this);
  handlers_.connect("print", G_CALLBACK(&PagePolicy::on_print), this);
  handlers_.connect("permission-request", G_CALLBACK(&PagePolicy::on_permission_request), this);
}

GtkWidget* PagePolicy::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  auto* policy = static_cast<PagePolicy*>(self);
  const Parts& parts = policy->parts_;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* target = webkit_uri_request_get_uri(request);
  const bool user_gesture = webkit_navigation_action_is_user_gesture(action);
  // A target that external links takes is handled there, and nothing loads in this view.
  if (parts.external_links.take(target, user_gesture)) {
    return nullptr;
  }
  // The user chose to open this link from the page's menu.
  if (target != nullptr && parts.menu.take_opened_link(target)) {
    policy->open_from_page(target);
    return nullptr;
  }
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* requester =
      headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  // Otherwise the target opens here only when core::may_open_in_same_view agrees. It is given the
  // target, the page that asked (its Referer, or empty without one), the view's location, and
  // whether a user gesture came while the last press was on the top page.
  if (target != nullptr &&
      core::may_open_in_same_view(target, requester != nullptr ? requester : "",
                                  parts.navigation.location(),
                                  user_gesture && parts.top_page_input.last_press_on_top_page())) {
    policy->open_from_page(target);
  }
  // Returning no view refuses the new window on every path.
  return nullptr;
}

// Loads `address` as the page itself would by setting its location, so the engine checks it as
// it checks a link, rather than as a load of the program's own.
void PagePolicy::open_from_page(const char* address) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // The address goes in as a named argument and is never pasted into the script's text, so it
  // needs no quoting.
  g_variant_dict_insert(&arguments, "address", "s", address);
  // Runs in kProgramWorld, apart from the page's own scripts. Nothing waits for the call, and its
  // result is not read.
  webkit_web_view_call_async_javascript_function(view_, "location.assign(address);", -1,
                                                 g_variant_dict_end(&arguments), kProgramWorld,
                                                 nullptr, nullptr, nullptr, nullptr);
}

gboolean PagePolicy::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                      gpointer self) {
  const Parts& parts = static_cast<PagePolicy*>(self)->parts_;
  // Navigation and new-window decisions come here; only a response decision takes the path below.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const bool user_gesture = webkit_navigation_action_is_user_gesture(action);
    if (parts.external_links.take(
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)),
            user_gesture)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // A navigation started by the user's gesture lets the page start a download.
    if (user_gesture) {
      parts.downloads.user_gesture();
    }
    // FALSE leaves the decision to WebKit's default handling.
    return FALSE;
  }
  if (must_download(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
    webkit_policy_decision_download(decision);
  } else {
    webkit_policy_decision_use(decision);
  }
  // TRUE: the response has been decided here.
  return TRUE;
}

gboolean PagePolicy::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self) {
  auto* policy = static_cast<PagePolicy*>(self);
  const bool by_user = policy->parts_.input.just_now();
  // Because of the short-circuit, the flood limit only counts prints that follow the user's input.
  // FALSE lets WebKit open its print dialog; TRUE stops the print.
  return by_user && policy->print_flood_.allow(core::RequestFlood::Clock::now()) ? FALSE : TRUE;
}

gboolean PagePolicy::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                           gpointer) {
  // No permission is ever granted; TRUE marks the request as handled.
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace brivane::engine
