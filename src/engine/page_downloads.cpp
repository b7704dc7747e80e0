/*
 * Ties one page's view to the shared downloads. It registers a gate and a report callback for the
 * view when built and removes them when it goes. The gate asks the allowance whether the shown
 * page's site may start a download now. Each committed load tells the allowance a page was loaded,
 * and reports go to the page notice.
 */
#include "page_downloads.h"

#include <webkit/webkit.h>

#include "navigation.h"
#include "page_notice.h"

namespace brivane::engine {

PageDownloads::PageDownloads(WebKitWebView* view, Downloads& downloads,
                             const Navigation& navigation, PageNotice& notice)
    : view_(view),
      downloads_(downloads),
      navigation_(navigation),
      notice_(notice),
      handlers_(view) {
  handlers_.connect("load-changed", G_CALLBACK(&PageDownloads::on_load_changed), this);
  downloads_.watch(view_, {sigc::mem_fun(*this, &PageDownloads::may_start),
                           sigc::mem_fun(*this, &PageDownloads::on_report)});
}

PageDownloads::~PageDownloads() {
  downloads_.unwatch(view_);
}

void PageDownloads::on_load_changed(WebKitWebView*, int event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    static_cast<PageDownloads*>(self)->allowance_.page_loaded();
  }
}

bool PageDownloads::may_start() {
  // The site is taken from the committed page on screen, not from a load still on its way.
  return allowance_.allow(core::site_of(navigation_.location()),
                          core::DownloadAllowance::Clock::now());
}

// The cancel button may outlive this in the page's overlay: it does nothing then.
void PageDownloads::on_report(unsigned long serial, DownloadEvent event, const std::string& text) {
  switch (event) {
    case DownloadEvent::Started:
      // track_obj ties the cancel slot to this object, so a later click does nothing once it is
      // gone.
      notice_.show_running(serial, text,
                           sigc::track_obj([this, serial] { downloads_.cancel(serial); }, *this));
      return;
    case DownloadEvent::Saved:
    case DownloadEvent::Cancelled:
      // A saved and a cancelled download both end without the error mark; only a failure sets it.
      notice_.show_done(serial, text, false);
      return;
    case DownloadEvent::Failed:
      notice_.show_done(serial, text, true);
      return;
  }
}

}  // namespace brivane::engine
