/*
 * Puts the page view inside an overlay as its child, gives screen readers a group holding a named
 * page, and sends any focus request on to that child.
 */
#include "page_frame.h"

#include <gtk/gtk.h>

namespace brivane::engine {

PageFrame::PageFrame(WebKitWebView* view) {
  property_accessible_role() = Gtk::Accessible::Role::GROUP;
  gtk_overlay_set_child(gobj(), GTK_WIDGET(view));
  gtk_accessible_update_property(GTK_ACCESSIBLE(view), GTK_ACCESSIBLE_PROPERTY_LABEL, "Webページ",
                                 -1);
}

bool PageFrame::grab_focus_vfunc() {
  GtkWidget* page = gtk_overlay_get_child(gobj());
  return page != nullptr && gtk_widget_grab_focus(page);
}

}  // namespace brivane::engine
