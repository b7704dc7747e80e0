/*
 * Reacts when the page process of one view ends. core::CrashRecovery decides from the time of each
 * crash whether the page is loaded again or replaced by a notice page.
 */
#include "crashed_pages.h"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <string>

#include "navigation.h"
#include "notice_pages.h"
#include "page_watchdog.h"

namespace brivane::engine {

CrashedPages::CrashedPages(WebKitWebView* view, Navigation& navigation,
                           const PageWatchdog& watchdog)
    : view_(view), navigation_(navigation), watchdog_(watchdog), handlers_(view) {
  handlers_.connect("web-process-terminated", G_CALLBACK(&CrashedPages::on_web_process_terminated),
                    this);
}

void CrashedPages::on_web_process_terminated(WebKitWebView* view, int reason, gpointer self) {
  auto* crashed = static_cast<CrashedPages*>(self);
  const std::string address = crashed->navigation_.location();
  // An empty location means a blank view. An end the watchdog asked for through the API is left as
  // it is.
  if (address.empty() || (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API &&
                          crashed->watchdog_.ending_page_process())) {
    return;
  }
  crashed->navigation_.forget_request();
  switch (crashed->recovery_.after_crash(core::CrashRecovery::Clock::now())) {
    case core::CrashRecovery::Step::Reload:
      // WebKit is still busy with the dead process while it tells of it. Bound to this, so the
      // reload goes with it.
      Glib::signal_idle().connect(sigc::mem_fun(*crashed, &CrashedPages::reload_once));
      return;
    case core::CrashRecovery::Step::ShowNotice:
      // The crashed address is given as the notice's address, so the view still shows where it
      // was.
      webkit_web_view_load_alternate_html(view, core::crash_notice_page(address).c_str(),
                                          address.c_str(), nullptr);
      return;
  }
}

bool CrashedPages::reload_once() {
  webkit_web_view_reload(view_);
  // Returning false removes the idle source, so each crash reloads at most once.
  return false;
}

}  // namespace brivane::engine
