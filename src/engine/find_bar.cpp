/*
 * A find bar that drives the page's WebKit find controller. Typing reruns search(), which counts
 * and highlights the words, while Enter, the buttons and find_next() step between matches once a
 * search exists. The controller reports back through on_counted() and on_not_found(), which both
 * write status_. close() finishes the search and clears the highlights, so the next step after
 * reopening searches anew.
 */
#include "find_bar.h"

#include "page_notice.h"
#include "reader_names.h"

#include <gdk/gdkkeysyms.h>
#include <webkit/webkit.h>

#include <string>

namespace brivane::engine {
namespace {

// More matches than this are not counted one by one.
constexpr guint kMostMatches = 1000;
// Case is ignored, and with wrap-around, stepping past the last match returns to the first.
constexpr guint kOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

void name_button(Gtk::Button& button, const char* icon, const Glib::ustring& name) {
  button.set_icon_name(icon);
  button.add_css_class("flat");
  name_picture_button(button, name);
}

}  // namespace

FindBar::FindBar(WebKitFindController* finder)
    : finder_(take_ref(finder)), finder_handlers_(std::in_place, finder) {
  ensure_page_overlay_style();
  add_css_class("brivane-find-bar");
  set_spacing(4);
  set_margin(8);
  set_halign(Gtk::Align::END);
  set_valign(Gtk::Align::START);
  words_.set_width_chars(20);
  set_reader_name(words_, "ページ内を検索");
  name_button(previous_, "go-up-symbolic", "前を検索");
  name_button(next_, "go-down-symbolic", "次を検索");
  name_button(close_, "window-close-symbolic", "閉じる");
  append(words_);
  append(status_);
  append(previous_);
  append(next_);
  append(close_);

  words_.signal_changed().connect(sigc::mem_fun(*this, &FindBar::on_words_changed));
  words_.signal_activate().connect([this] { find_next(true); });
  auto keys = Gtk::EventControllerKey::create();
  // Returning true for Escape or Enter stops the key there; other keys return false and reach the
  // entry as usual.
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &FindBar::on_words_key_pressed), false);
  words_.add_controller(keys);
  previous_.signal_clicked().connect([this] { find_next(false); });
  next_.signal_clicked().connect([this] { find_next(true); });
  close_.signal_clicked().connect(sigc::mem_fun(*this, &FindBar::close));

  finder_handlers_->connect("failed-to-find-text", G_CALLBACK(&FindBar::on_not_found), this);
  finder_handlers_->connect("counted-matches", G_CALLBACK(&FindBar::on_counted), this);
  // The bar holds the controller until its handlers are gone, whichever of the bar and the
  // page view the toolkit destroys first.
  signal_destroy().connect([this] {
    finder_handlers_.reset();
    finder_.reset();
  });
  set_visible(false);
}

void FindBar::open() {
  set_visible(true);
  words_.grab_focus();
  words_.select_region(0, -1);
}

void FindBar::find_next(bool forward) {
  if (!get_visible()) {
    open();
  }
  if (words_.get_text().empty()) {
    return;
  }
  // No search text means no search yet, or one finished by close() or by an emptied box: the words
  // are then searched from scratch instead of stepped through.
  if (webkit_find_controller_get_search_text(finder_.get()) == nullptr) {
    search();
  } else if (forward) {
    webkit_find_controller_search_next(finder_.get());
  } else {
    webkit_find_controller_search_previous(finder_.get());
  }
}

void FindBar::close() {
  webkit_find_controller_search_finish(finder_.get());
  status_.set_text("");
  set_visible(false);
}

void FindBar::search() {
  const std::string words = words_.get_text();
  // An emptied box clears the highlights and the count instead of searching for nothing.
  if (words.empty()) {
    webkit_find_controller_search_finish(finder_.get());
    status_.set_text("");
    return;
  }
  // The count comes back through on_counted(); the search highlights the matches and reports a
  // miss through on_not_found().
  webkit_find_controller_count_matches(finder_.get(), words.c_str(), kOptions, kMostMatches);
  webkit_find_controller_search(finder_.get(), words.c_str(), kOptions, kMostMatches);
}

void FindBar::on_words_changed() {
  search();
}

bool FindBar::on_words_key_pressed(guint keyval, guint, Gdk::ModifierType state) {
  const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
  switch (keyval) {
    case GDK_KEY_Escape:
      close();
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      // Shift reverses the step, so Shift+Enter goes to the previous match.
      find_next(!shift);
      return true;
    default:
      return false;
  }
}

void FindBar::on_not_found(WebKitFindController*, gpointer self) {
  static_cast<FindBar*>(self)->status_.set_text("見つかりません");
}

void FindBar::on_counted(WebKitFindController*, guint matches, gpointer self) {
  auto* bar = static_cast<FindBar*>(self);
  bar->status_.set_text(matches == 0 ? Glib::ustring("見つかりません")
                                     : Glib::ustring::compose("%1 件", matches));
}

}  // namespace brivane::engine
