#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

#include <optional>

#include "gobject_handles.h"

typedef struct _WebKitFindController WebKitFindController;

namespace brivane::engine {

// A small bar over the top right of the page to find text in it: a box for the words, the
// number of matches ("見つかりません" when there is none), previous and next, and close. Enter
// and F3 go to the next match, Shift+Enter and Shift+F3 to the previous one, Escape closes the
// bar. The matches are highlighted by the engine's find controller. A managed widget: the
// page's overlay owns it.
class FindBar final : public Gtk::Box {
 public:
  // `finder` is the page view's find controller.
  explicit FindBar(WebKitFindController* finder);

  // Shows the bar with its words selected and the keyboard in its box.
  void open();
  // Goes to the next (or previous) match of the words in the box, opening the bar if needed.
  void find_next(bool forward);
  void close();

  // The text the bar shows about the matches, for the tests' sake as a user reads it.
  Glib::ustring status_text() const { return status_.get_text(); }

 private:
  void search();
  void on_words_changed();
  bool on_words_key_pressed(guint keyval, guint keycode, Gdk::ModifierType state);
  static void on_not_found(WebKitFindController*, gpointer self);
  static void on_counted(WebKitFindController*, guint matches, gpointer self);

  GObjectPtr<WebKitFindController> finder_;
  std::optional<SignalHandlers> finder_handlers_;
  Gtk::Entry words_;
  Gtk::Label status_;
  Gtk::Button previous_;
  Gtk::Button next_;
  Gtk::Button close_;
};

}  // namespace brivane::engine
