#pragma once

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

namespace brivane::engine {

// A question laid over the top of the page, in the program's own words: a heading, a message,
// a text box where an answer is typed, and the buttons. It lies over the page only, so the
// window's toolbar keeps working. Escape answers it as cancelled. One question at a time; the
// box is hidden between them and never destroyed while its buttons run. A managed widget: the
// page's overlay owns it.
class PageDialogBox final : public Gtk::Box {
 public:
  // Told the answer: whether the user said yes (OK, or the named button), and the text typed.
  using Answered = std::function<void(bool yes, const std::string& text)>;

  struct Question {
    std::string heading;
    std::string message;
    std::string yes_label = "OK";
    bool can_cancel = true;
    std::optional<std::string> text;  // a text box with this text in it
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
  Gtk::Entry text_;
  Gtk::Box buttons_;
  Gtk::Button cancel_;
  Gtk::Button yes_;
  Answered answered_;
};

}  // namespace brivane::engine
