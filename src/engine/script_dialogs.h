#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "gobject_handles.h"
#include "page_dialog_box.h"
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
  // A dialog still open when this goes is answered as cancelled.
  explicit ScriptDialogs(WebKitWebView* view);

  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;

  // The user navigates: the open dialog is answered as cancelled, and the page may ask afresh.
  void user_navigates();

  // What shows the dialogs, to be laid over the page (managed: the overlay owns it).
  Gtk::Widget& widget() { return *box_; }

 private:
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  void show(WebKitScriptDialog* dialog);
  // Tells the page the user's answer to `dialog`: `ok` with the prompt's text, or cancelled.
  static void answer(WebKitScriptDialog* dialog, bool ok, const std::string& text);

  WebKitWebView* view_;
  SignalHandlers handlers_;
  core::RequestFlood flood_;
  WebKitScriptDialog* open_ = nullptr;  // a reference of the dialog shown
  OwnedDialogBox box_;
};

}  // namespace brivane::engine
