#pragma once

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "gobject_handles.h"
#include "page_rules.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace brivane::engine {

// A page's alerts, confirmations and prompts, shown by the program over the page in Japanese.
// A dialog belongs to its page: it lies over the page only, so the window's toolbar keeps
// working, and the user's next navigation closes it, answered as cancelled. A page that asks
// again and again (core::RequestFlood) gets its further dialogs answered at once, unseen: an
// alert as read, a confirmation or prompt as cancelled, until the user navigates. A question
// before leaving a page is never asked: the user who leaves has already answered it.
class ScriptDialogs {
 public:
  explicit ScriptDialogs(WebKitWebView* view);
  // A dialog still open is answered as cancelled.
  ~ScriptDialogs();

  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;

  // The user navigates: the open dialog is answered as cancelled, and the page may ask afresh.
  void user_navigates();

  // What shows the dialogs, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget();

 private:
  // The one box that shows each dialog in turn, kept in the page's overlay: answering a dialog
  // hides it and destroys nothing, so no handler of its buttons goes while it runs.
  class Box final : public Gtk::Box {
   public:
    Box();
    Gtk::Label heading;
    Gtk::Label message;
    Gtk::Entry text;
    Gtk::Box buttons;
    Gtk::Button cancel;
    Gtk::Button ok;
  };

  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  void show(WebKitScriptDialog* dialog);
  // Answers the open dialog: `ok` with the prompt's text, or cancelled.
  void answer(bool ok);
  bool on_key_pressed(guint key, guint, Gdk::ModifierType);

  WebKitWebView* view_;
  Box& box_;
  // The toolkit may destroy the page's overlay before the engine goes: the box lives on until
  // this lets go.
  GObjectPtr<GObject> box_kept_;
  SignalHandlers handlers_;
  core::RequestFlood flood_;
  WebKitScriptDialog* open_ = nullptr;  // a reference of the dialog shown
};

}  // namespace brivane::engine
