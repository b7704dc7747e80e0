/*
 * Builds the question box once, stacked from heading to buttons and hidden, then reuses it for
 * each question. ask replaces any open question by answering it as cancelled, fills in and shows
 * only the parts the new question asks for, and stores the callback. The buttons, Enter in the
 * boxes and Escape all end in answer. answer runs the callback at most once per question, hides
 * the box and hands the keyboard back to the page.
 */
#include "page_dialog_box.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/overlay.h>

#include <utility>

#include "page_notice.h"

namespace brivane::engine {

PageDialogBox::PageDialogBox() : Gtk::Box(Gtk::Orientation::VERTICAL) {
  ensure_page_overlay_style();
  add_css_class("brivane-page-dialog");
  set_spacing(8);
  set_halign(Gtk::Align::CENTER);
  set_valign(Gtk::Align::START);
  set_margin(24);
  // At least 360 pixels wide; the height follows the content.
  set_size_request(360, -1);
  heading_.add_css_class("heading");
  heading_.set_xalign(0);
  message_.set_xalign(0);
  message_.set_wrap(true);
  message_.set_max_width_chars(50);
  message_.set_selectable(true);
  buttons_.set_spacing(8);
  buttons_.set_halign(Gtk::Align::END);
  cancel_.set_label("キャンセル");
  yes_.add_css_class("suggested-action");
  buttons_.append(cancel_);
  buttons_.append(yes_);
  text_label_.set_xalign(0);
  secret_label_.set_xalign(0);
  text_label_.set_mnemonic_widget(text_);
  secret_label_.set_mnemonic_widget(secret_);
  secret_.set_visibility(false);
  secret_.set_input_purpose(Gtk::InputPurpose::PASSWORD);
  append(heading_);
  append(message_);
  append(text_label_);
  append(text_);
  append(secret_label_);
  append(secret_);
  append(buttons_);
  set_visible(false);

  yes_.signal_clicked().connect([this] { answer(true); });
  cancel_.signal_clicked().connect([this] { answer(false); });
  // Enter in the text box goes on to the secret one when there is one, as Tab does.
  text_.signal_activate().connect([this] {
    if (secret_.get_visible()) {
      secret_.grab_focus();
    } else {
      answer(true);
    }
  });
  secret_.signal_activate().connect([this] { answer(true); });
  auto keys = Gtk::EventControllerKey::create();
  // Connected to run before the default handling, so Escape is seen here first.
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &PageDialogBox::on_key_pressed), false);
  add_controller(keys);
}

void PageDialogBox::ask(const Question& question, Answered answered) {
  // The previous callback is told no before the new one is stored; otherwise it would be
  // overwritten untold.
  answer(false);
  answered_ = std::move(answered);
  heading_.set_text(question.heading);
  message_.set_text(question.message);
  yes_.set_label(question.yes_label);
  cancel_.set_visible(question.can_cancel);
  text_.set_visible(question.text.has_value());
  // With no text the box is hidden and emptied, so nothing from the last question is left in it.
  text_.set_text(question.text.value_or(""));
  text_label_.set_text(question.text_label);
  // A label shows only beside a visible box and only when it has words.
  text_label_.set_visible(question.text.has_value() && !question.text_label.empty());
  secret_.set_visible(question.asks_secret);
  // The password box starts empty for every question.
  secret_.set_text("");
  secret_label_.set_text(question.secret_label);
  secret_label_.set_visible(question.asks_secret && !question.secret_label.empty());
  set_visible(true);
  // Focus goes to the text box when there is one, so typing can begin at once; otherwise it goes
  // to the yes button.
  if (question.text) {
    text_.grab_focus();
  } else {
    yes_.grab_focus();
  }
}

// The answer is taken before it is told, which may bring the next question at once; the page
// gets the keyboard back when the box had it.
void PageDialogBox::answer(bool yes) {
  Answered answered = std::exchange(answered_, nullptr);
  if (!answered) {
    return;
  }
  // Read before hiding, since hiding the box takes the focus out of it.
  const bool had_focus = get_focus_child() != nullptr;
  set_visible(false);
  // Only a box laid on an overlay hands focus back, to the overlay's main child, the page.
  if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent()); had_focus && overlay) {
    if (Gtk::Widget* page = overlay->get_child()) {
      page->grab_focus();
    }
  }
  // Both texts are copied before the secret box is cleared, so the callback still gets the
  // password.
  const Typed typed{text_.get_text(), secret_.get_text()};
  // A password stays in the box no longer than it is asked for.
  secret_.set_text("");
  answered(yes, typed);
}

bool PageDialogBox::on_key_pressed(guint key, guint, Gdk::ModifierType) {
  if (key == GDK_KEY_Escape && asking()) {
    answer(false);
    return true;
  }
  return false;
}

}  // namespace brivane::engine
