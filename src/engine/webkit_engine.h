#pragma once

#include <sigc++/trackable.h>

#include <memory>
#include <string>
#include <vector>

#include "crashed_pages.h"
#include "external_links.h"
#include "failure_pages.h"
#include "gobject_handles.h"
#include "keyboard_hand_off.h"
#include "link_hover.h"
#include "loading_signs.h"
#include "login_question.h"
#include "navigation.h"
#include "page_downloads.h"
#include "page_engine.h"
#include "page_menu.h"
#include "page_policy.h"
#include "page_watchdog.h"
#include "page_zoom.h"
#include "resend_question.h"
#include "script_dialogs.h"
#include "top_page_input.h"
#include "unlabeled_pages.h"
#include "user_input.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

class FindBar;
class LinkLabel;
class LoadingLine;
class PageFrame;
class PageNotice;
class WebSession;

// Ends what the view still does for nobody when its engine goes: the window may still show the
// view, and a load left running there would go on using the network for a page nobody sees, a
// download would go on writing for nobody. Declared right after the view's handle, it runs once
// every part listening to the view has let go, so nothing reports back into a half-gone engine.
class ViewEnd {
 public:
  ViewEnd(WebKitWebView* view, Downloads& downloads) : view_(view), downloads_(downloads) {}
  ~ViewEnd();

  ViewEnd(const ViewEnd&) = delete;
  ViewEnd& operator=(const ViewEnd&) = delete;

 private:
  WebKitWebView* view_;
  Downloads& downloads_;
};

// The page engine backed by a WebKitGTK view: a coordinator over parts, each attached to the
// view for one concern. The engine holds the view; the parts borrow it, and go before it.
// Several parts listen to the same signals of the view, and some of those signals end with the
// first handler that takes the event: the parts are declared, and so attach, in the order they
// must hear it (see the notes at the members).
class WebKitEngine final : public Engine, public sigc::trackable {
 public:
  // `view` is a new page view of `session`.
  WebKitEngine(WebSession& session, GObjectPtr<WebKitWebView> view);

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  void navigate(const std::string& address) override;
  void go_back() override { navigation_.go_back(); }
  void go_forward() override { navigation_.go_forward(); }
  void stop() override;
  void refresh() override { navigation_.reload(); }
  void find_in_page() override;
  void find_next(bool forward) override;
  void zoom(int steps) override { zoom_.zoom(steps); }
  void print() override;
  void show_notice_page(const std::string& html, const std::string& address) override {
    navigation_.show_page(html, address);
  }
  void prepare_for(const std::string& address) override;
  bool page_process_answered() const override {
    return page_process_answered_ && *page_process_answered_;
  }
  void set_selection_searches(std::vector<std::string> names) override {
    page_menu_.set_searches(std::move(names));
  }
  std::string location_url() const override { return navigation_.location(); }
  std::string requested_url() const override { return navigation_.requested(); }
  Gtk::Widget& widget() override;

 private:
  // The user asks for a page, a step in the history or a reload.
  void user_acts();
  void on_link_not_opened(const std::string& address);

  WebSession& session_;
  // The view's widget tree (the frame) owns it; this reference keeps it whole until the parts
  // below have let go of it, whichever goes first.
  GObjectPtr<WebKitWebView> view_;
  ViewEnd view_end_;
  // Managed widgets over the page, which the frame owns.
  PageFrame& frame_;
  PageNotice& notice_;
  LoadingLine& loading_line_;
  LinkLabel& link_label_;
  FindBar& find_bar_;
  // None until the page process is asked to start, once; then set when that call comes back.
  // Shared with the call, which may come back after the engine has gone.
  std::shared_ptr<bool> page_process_answered_;

  UserInput input_;
  TopPageInput top_page_input_;
  PageMenu page_menu_;
  ScriptDialogs dialogs_;
  LoginQuestion login_question_;
  // Before the navigation, which it checks: it hears each load event first.
  PageWatchdog watchdog_;
  Navigation navigation_;
  PageDownloads downloads_;
  ExternalLinks external_links_;
  // Before the page's rules: a form sent again waits for the user, and goes no further.
  ResendQuestion resend_question_;
  PagePolicy policy_;
  CrashedPages crashed_pages_;
  LinkHover link_hover_;
  LoadingSigns loading_signs_;
  PageZoom zoom_;
  KeyboardHandOff keyboard_hand_off_;
  // Last: they change the page after the others have heard of its load, and the failure pages
  // end a failure's report by showing their page.
  UnlabeledPages unlabeled_pages_;
  FailurePages failure_pages_;
};

}  // namespace brivane::engine
