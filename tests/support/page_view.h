#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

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

// The first widget of type `type_name` in the tree under `widget`, itself included.
inline GtkWidget* first_child_named(GtkWidget* widget, const char* type_name) {
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), type_name) == 0) {
    return widget;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = first_child_named(child, type_name)) {
      return found;
    }
  }
  return nullptr;
}

// The first widget with the style class `css_class` in the tree under `widget`, itself included.
inline GtkWidget* first_child_with_class(GtkWidget* widget, const char* css_class) {
  if (gtk_widget_has_css_class(widget, css_class)) {
    return widget;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = first_child_with_class(child, css_class)) {
      return found;
    }
  }
  return nullptr;
}

// The text of every label in the tree under `widget`, one line each.
inline std::string text_in(const GtkWidget* widget) {
  std::string text;
  if (GTK_IS_LABEL(widget)) {
    text = std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\n";
  }
  for (GtkWidget* child = gtk_widget_get_first_child(const_cast<GtkWidget*>(widget));
       child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    text += text_in(child);
  }
  return text;
}

// The buttons in the tree under `widget`, in order.
inline void buttons_in(GtkWidget* widget, std::vector<GtkWidget*>& found) {
  if (GTK_IS_BUTTON(widget)) {
    found.push_back(widget);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    buttons_in(child, found);
  }
}

// The page's dialog shown over the page in `widget`, or null.
inline GtkWidget* shown_page_dialog(GtkWidget* widget) {
  if (gtk_widget_has_css_class(widget, "brivane-page-dialog")) {
    return gtk_widget_get_visible(widget) ? widget : nullptr;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = shown_page_dialog(child)) {
      return found;
    }
  }
  return nullptr;
}

inline bool page_dialog_shown(GtkWidget* widget) {
  return shown_page_dialog(widget) != nullptr;
}

// Answers the page's dialog shown over the page in `widget` as the user would, with its yes
// button (OK, or the one named for what it does) or, where the dialog has it, キャンセル; false
// when no dialog is shown.
inline bool answer_page_dialog(GtkWidget* widget, bool ok) {
  GtkWidget* dialog = shown_page_dialog(widget);
  if (dialog == nullptr) {
    return false;
  }
  std::vector<GtkWidget*> buttons;
  buttons_in(dialog, buttons);
  GtkWidget* chosen = nullptr;
  for (GtkWidget* button : buttons) {
    const char* label = gtk_button_get_label(GTK_BUTTON(button));
    if (!gtk_widget_get_visible(button)) {
      continue;
    }
    const bool yes = gtk_widget_has_css_class(button, "suggested-action");
    if (ok ? yes : g_strcmp0(label, "キャンセル") == 0) {
      chosen = button;
    } else if (chosen == nullptr && yes) {
      chosen = button;
    }
  }
  if (chosen == nullptr) {
    return false;
  }
  g_signal_emit_by_name(chosen, "clicked");
  return true;
}

}  // namespace brivane::testing
