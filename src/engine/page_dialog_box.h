#pragma once

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "gobject_handles.h"

namespace brivane::engine {

// A question laid over the top of the page, in the program's own words: a heading, a message,
// boxes where an answer is typed (a text, and a secret shown as dots), and the buttons. It lies
// over the page only, so the window's toolbar keeps working. Escape answers it as cancelled. One
// question at a time; the box is hidden between them and never destroyed while its buttons run. A
// managed widget: the page's overlay owns it.
class PageDialogBox final : public Gtk::Box {
 public:
  // What the user typed.
  struct Typed {
    std::string text;
    std::string secret;
  };
  // Told the answer: whether the user said yes (OK, or the named button), and what was typed.
  using Answered = std::function<void(bool yes, const Typed& typed)>;

  struct Question {
    std::string heading;
    std::string message;
    std::string yes_label = "OK";
    bool can_cancel = true;
    std::optional<std::string> text;  // a text box with this text in it
    std::string text_label;           // named so, when not empty
    bool asks_secret = false;         // a box for a password, named secret_label
    std::string secret_label;
  };

  PageDialogBox();

  // Shows `question`; `answered` is told the user's answer once.
  void ask(const Question& question, Answered answered);
  // Answers the open question as cancelled; nothing when none is open.
  void cancel() { answer(false); }
  bool asking() const { return static_cast<bool>(answered_); }

 private:
  void answer(bool yes);
  bool on_key_pressed(guint key, guint, Gdk::ModifierType);

  Gtk::Label heading_;
  Gtk::Label message_;
  Gtk::Label text_label_;
  Gtk::Entry text_;
  Gtk::Label secret_label_;
  Gtk::Entry secret_;
  Gtk::Box buttons_;
  Gtk::Button cancel_;
  Gtk::Button yes_;
  Answered answered_;
};

// The page dialog box one part of the engine asks its questions in. The page's overlay owns the
// widget, but the toolkit may destroy the overlay before the engine goes: the box is kept alive
// until its part goes, and a question still open then is answered as cancelled. Declared last
// in its part, so that the answer still finds the rest of the part.
class OwnedDialogBox {
 public:
  OwnedDialogBox()
      : box_(*Gtk::make_managed<PageDialogBox>()), kept_(GTK_WIDGET(g_object_ref(box_.gobj()))) {}
  ~OwnedDialogBox() { box_.cancel(); }

  OwnedDialogBox(const OwnedDialogBox&) = delete;
  OwnedDialogBox& operator=(const OwnedDialogBox&) = delete;

  PageDialogBox& operator*() const { return box_; }
  PageDialogBox* operator->() const { return &box_; }

 private:
  PageDialogBox& box_;
  GObjectPtr<GtkWidget> kept_;
};

}  // namespace brivane::engine
