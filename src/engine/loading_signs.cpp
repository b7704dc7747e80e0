#include "loading_signs.h"

#include <webkit/webkit.h>

namespace brivane::engine {
namespace {

// The pointer over the page while it loads: busy, yet the page can still be used.
constexpr char kBusyCursor[] = "progress";

}  // namespace

LoadingSigns::LoadingSigns(WebKitWebView* view, sigc::signal<void()>& started,
                           sigc::signal<void(double)>& progress, sigc::signal<void()>& finished)
    : started_(started),
      progress_(progress),
      finished_(finished),
      busy_cursor_(gdk_cursor_new_from_name(kBusyCursor, nullptr)),
      handlers_(view) {
  handlers_.connect("load-changed", G_CALLBACK(&LoadingSigns::on_load_changed), this);
  handlers_.connect("notify::is-loading", G_CALLBACK(&LoadingSigns::on_cursor_changed), this);
  handlers_.connect("notify::is-loading", G_CALLBACK(&LoadingSigns::on_loading_changed), this);
  handlers_.connect("notify::estimated-load-progress",
                    G_CALLBACK(&LoadingSigns::on_progress_changed), this);
  handlers_.connect("notify::cursor", G_CALLBACK(&LoadingSigns::on_cursor_changed), this);
}

// WebKit starts a load once its own checks and ours (the page rules) let it go.
void LoadingSigns::on_load_changed(WebKitWebView*, int event, gpointer self) {
  if (event == WEBKIT_LOAD_STARTED) {
    static_cast<LoadingSigns*>(self)->started_.emit();
  }
}

// WebKit sets the pointer the page asks for on the view; while a page loads, the plain arrow
// becomes the busy one.
void LoadingSigns::on_cursor_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* signs = static_cast<LoadingSigns*>(self);
  GtkWidget* widget = GTK_WIDGET(view);
  GdkCursor* current = gtk_widget_get_cursor(widget);
  if (current != signs->busy_cursor_.get() && current != signs->page_cursor_.get()) {
    signs->page_cursor_ = current != nullptr ? take_ref(current) : nullptr;
  }
  GdkCursor* page = signs->page_cursor_.get();
  const bool plain = page == nullptr || g_strcmp0(gdk_cursor_get_name(page), "default") == 0;
  GdkCursor* wanted = webkit_web_view_is_loading(view) && plain ? signs->busy_cursor_.get() : page;
  if (wanted != current) {
    gtk_widget_set_cursor(widget, wanted);
  }
}

void LoadingSigns::on_loading_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* signs = static_cast<LoadingSigns*>(self);
  if (webkit_web_view_is_loading(view)) {
    signs->progress_.emit(webkit_web_view_get_estimated_load_progress(view));
  } else {
    signs->finished_.emit();
  }
}

void LoadingSigns::on_progress_changed(WebKitWebView* view, GParamSpec*, gpointer self) {
  if (webkit_web_view_is_loading(view)) {
    static_cast<LoadingSigns*>(self)->progress_.emit(
        webkit_web_view_get_estimated_load_progress(view));
  }
}

}  // namespace brivane::engine
