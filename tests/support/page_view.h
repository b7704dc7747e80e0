#pragma once

#include <gtk/gtk.h>

namespace brivane::testing {

// The page view inside the engine's widget, found by its type name so a test needs no WebKit
// headers to find it.
inline GObject* page_view_in(GtkWidget* widget) {
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "WebKitWebView") == 0) {
    return G_OBJECT(widget);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GObject* found = page_view_in(child)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace brivane::testing
