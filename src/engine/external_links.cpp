/*
 * Sends addresses meant for other programs to the desktop's default handler. take() vets the
 * page's requests by gesture and by which user input was already spent, take_asked() opens typed
 * ones directly, and both start an asynchronous launch in open(). on_launched() frees the Launch
 * record, and it calls not_opened_ for a failed launch only while alive_ is not cancelled, that
 * is, while the owner still exists.
 */
#include "external_links.h"

#include <webkit/webkit.h>

#include <memory>

#include "page_rules.h"

namespace brivane::engine {

// What a launch under way needs when it ends: whether the links' owner is still there, and
// what it opened.
struct ExternalLinks::Launch {
  ExternalLinks* links;
  // Its own reference keeps the cancellable readable after the owner is gone, so on_launched() can
  // test it before touching links.
  GObjectPtr<GCancellable> alive;
  std::string address;
};

ExternalLinks::ExternalLinks(WebKitWebView* view, const UserInput& input,
                             std::function<void(const std::string&)> not_opened)
    : view_(view), input_(input), not_opened_(std::move(not_opened)), alive_(g_cancellable_new()) {}

ExternalLinks::~ExternalLinks() {
  g_cancellable_cancel(alive_.get());
}

bool ExternalLinks::take(const char* address, bool user_gesture) {
  if (address == nullptr || !core::is_for_another_program(address)) {
    return false;
  }
  // A second request from the same click finds input_used_ equal to input_.last() and opens
  // nothing.
  if (user_gesture && input_.last() != input_used_ && input_.just_now()) {
    input_used_ = input_.last();
    open(address);
  }
  return true;
}

bool ExternalLinks::take_asked(const std::string& address) {
  if (!core::is_for_another_program(address)) {
    return false;
  }
  open(address);
  return true;
}

void ExternalLinks::open(const std::string& address) {
  GdkAppLaunchContext* context =
      gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(view_)));
  auto* launch = new Launch{this, take_ref(alive_.get()), address};
  g_app_info_launch_default_for_uri_async(address.c_str(), G_APP_LAUNCH_CONTEXT(context), nullptr,
                                          &ExternalLinks::on_launched, launch);
  g_object_unref(context);
}

void ExternalLinks::on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri_finish(result, &error);
  if (error != nullptr) {
    g_error_free(error);
  }
  if (!opened && !g_cancellable_is_cancelled(launch->alive.get())) {
    launch->links->not_opened_(launch->address);
  }
}

}  // namespace brivane::engine
