#include "top_page_input.h"

#include <webkit/webkit.h>

namespace brivane::engine {
namespace {

constexpr char kSeenChannel[] = "brivaneTopPagePress";

// Runs in the top page only, in the program's world, before any script of the page: its
// listeners on the window come first in the capture phase, so the report leaves before the
// page's own handlers can ask for anything. Events a page makes up itself are not the user's.
constexpr char kReportPresses[] = R"(
(() => {
  const seen = window.webkit.messageHandlers.brivaneTopPagePress;
  const report = event => { if (event.isTrusted) seen.postMessage(0); };
  for (const type of ['pointerdown', 'mousedown', 'keydown']) {
    window.addEventListener(type, report, true);
  }
})();
)";

}  // namespace

TopPageInput::TopPageInput(WebKitWebView* view)
    : reporter_(view, kSeenChannel, kReportPresses, ScriptFrames::TopOnly,
                G_CALLBACK(&TopPageInput::on_seen), this) {}

void TopPageInput::on_seen(WebKitUserContentManager*, JSCValue*, gpointer self) {
  static_cast<TopPageInput*>(self)->seen_by_top_page_ = true;
}

}  // namespace brivane::engine
