#include "top_page_input.h"

#include <webkit/webkit.h>

#include <string>

#include "program_world.h"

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
    : contents_(WEBKIT_USER_CONTENT_MANAGER(
          g_object_ref(webkit_web_view_get_user_content_manager(view)))),
      handlers_(contents_.get()) {
  webkit_user_content_manager_register_script_message_handler(contents_.get(), kSeenChannel,
                                                              kProgramWorld);
  handlers_.connect((std::string("script-message-received::") + kSeenChannel).c_str(),
                    G_CALLBACK(&TopPageInput::on_seen), this);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kReportPresses, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kProgramWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(contents_.get(), script);
  webkit_user_script_unref(script);
}

void TopPageInput::on_seen(WebKitUserContentManager*, JSCValue*, gpointer self) {
  static_cast<TopPageInput*>(self)->seen_by_top_page_ = true;
}

}  // namespace brivane::engine
