#include "form_window.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <vector>

#include "form_style.h"
#include "window_placement.h"

namespace brivane::ui {

FormWindow::FormWindow(core::WindowKind kind, const FormSpec& form, Gtk::Widget* page_view,
                       Shell& shell)
    : kind_(kind),
      shell_(shell),
      page_view_(page_view),
      layout_(*Gtk::make_managed<FormLayout>(form, page_view)) {
  set_title(to_ustring(form.caption));
  // No default size: the window opens at its layout's natural size, the table's client size, so
  // a title bar the toolkit draws itself (on Wayland) comes on top of the client area instead of
  // out of it.
  set_child(layout_);
  const auto& scale = layout_.scale();
  if (form.position) {
    place_client_area(*this,
                      {scale.pixels(form.position->x), scale.pixels(form.position->y),
                       scale.pixels(form.client_width), scale.pixels(form.client_height)},
                      scale != core::TwipScale());
  }

  // The toolkit orders the focus by position on the window; the table's order rules instead,
  // both for Tab and Shift+Tab and for the toolkit's own moves (Tab past the last widget of a
  // page's dialog, Tab on a page view that has nothing of its own to walk).
  g_signal_connect(gobj(), "move-focus", G_CALLBACK(&FormWindow::on_window_move_focus), this);
  focus_keys_ = Gtk::EventControllerKey::create();
  focus_keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  focus_keys_->signal_key_pressed().connect(
      sigc::mem_fun(*this, &FormWindow::on_window_key_pressed), false);
  add_controller(focus_keys_);
  // The first focus shows, as every move of the focus by the keyboard does.
  const auto chain = layout_.focus_chain();
  if (!chain.empty()) {
    set_focus(*chain.front());
    set_focus_visible(true);
  }

  signal_close_request().connect(sigc::mem_fun(*this, &FormWindow::on_window_close_request), false);
  signal_hide().connect(sigc::mem_fun(*this, &FormWindow::on_window_hide));
}

void FormWindow::bring_to_front() {
  on_screen_ = true;
  present();
}

bool FormWindow::on_window_key_pressed(guint keyval, guint, Gdk::ModifierType state) {
  const bool with_other_modifiers =
      (state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) !=
      Gdk::ModifierType{};
  // Inside the page, Tab belongs to the page and the engine's dialogs over it.
  if (with_other_modifiers || focus_in_page()) {
    return false;
  }
  if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_KP_Tab || keyval == GDK_KEY_ISO_Left_Tab) {
    set_focus_visible(true);
  }
  if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_KP_Tab) {
    move_focus((state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{} ? -1 : 1);
    return true;
  }
  if (keyval == GDK_KEY_ISO_Left_Tab) {
    move_focus(-1);
    return true;
  }
  return false;
}

bool FormWindow::focus_in_page() const {
  const Gtk::Widget* focused = get_focus();
  return page_view_ != nullptr && focused != nullptr &&
         (focused == page_view_ || focused->is_ancestor(*page_view_));
}

void FormWindow::on_window_move_focus(GtkWidget*, GtkDirectionType direction, gpointer self) {
  auto* window = static_cast<FormWindow*>(self);
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) {
    return;
  }
  g_signal_stop_emission_by_name(window->gobj(), "move-focus");
  // Within the page, its dialogs walk their own widgets first.
  if (window->focus_in_page() &&
      window->page_view_->child_focus(static_cast<Gtk::DirectionType>(direction))) {
    return;
  }
  window->set_focus_visible(true);
  window->move_focus(direction == GTK_DIR_TAB_FORWARD ? 1 : -1);
}

void FormWindow::focus_past_page(bool forward) {
  if (page_view_ != nullptr) {
    page_view_->grab_focus();
  }
  set_focus_visible(true);
  move_focus(forward ? 1 : -1);
}

void FormWindow::move_focus(int step) {
  const auto chain = layout_.focus_chain();
  if (chain.empty()) {
    return;
  }
  const int size = static_cast<int>(chain.size());
  // The focus may sit inside a control (the text of an entry, the page of the view).
  auto* focused = get_focus();
  int current = -1;
  for (int i = 0; i < size && focused; ++i) {
    if (focused == chain[i] || focused->is_ancestor(*chain[i])) {
      current = i;
      break;
    }
  }
  int next = current < 0 ? (step > 0 ? -1 : size) : current;
  for (int tries = 0; tries < size; ++tries) {
    next = (next + step + size) % size;
    if (chain[next]->grab_focus()) {
      return;
    }
  }
}

// A closed window's dialogs (a page's print dialog, a login) go with it: left open, they would
// act for a window that is gone and keep the program from ending. Each is closed first, as the
// user closes it: the engine waits for the print dialog's answer in a main loop of its own, and
// a dialog destroyed without one would keep the program in that loop.
void FormWindow::on_window_hide() {
  // Through the C list: wrapping the toolkit's own windows would make objects of ours for them.
  // The list holds no references, and closing one dialog may destroy it (or another): each is
  // held while it is closed, and destroyed only when closing left it there.
  std::vector<GtkWindow*> dialogs;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    auto* toplevel = GTK_WINDOW(item->data);
    if (gtk_window_get_transient_for(toplevel) == gobj()) {
      dialogs.push_back(GTK_WINDOW(g_object_ref(toplevel)));
    }
  }
  g_list_free(toplevels);
  for (GtkWindow* dialog : dialogs) {
    gtk_window_close(dialog);
    GList* left = gtk_window_list_toplevels();
    if (g_list_find(left, dialog) != nullptr) {
      gtk_window_destroy(dialog);
    }
    g_list_free(left);
    g_object_unref(dialog);
  }
}

bool FormWindow::on_window_close_request() {
  shell_.close(kind_);
  return true;
}

}  // namespace brivane::ui
