#include "search_strip.h"

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollermotion.h>

#include <array>

#include "form_style.h"
#include "reader_names.h"

namespace brivane::ui {
namespace {

using core::Service;

// Which box each search button reads, where it sends the words, and what the search is called
// where the user is offered it by name (the page's menu over selected text). Enter in a box
// runs its button, as a click would.
struct SearchRow {
  std::string_view button;
  std::string_view box;
  std::optional<Service> service;  // none: Google, by the window's Google mode
  std::string_view name;
};

constexpr std::array kSearchRows{
    SearchRow{"Command9", "Text2", Service::YahooJapan, "Yahoo!Japanで検索"},
    SearchRow{"Command10", "Text3", Service::Infoseek, "infoseekで検索"},
    SearchRow{"Command11", "Text4", Service::MsnJapan, "MSNで検索"},
    SearchRow{"Command12", "Text5", std::nullopt, "Googleで検索"},
    SearchRow{"Command13", "Text7", Service::Dictionary, "辞書で調べる"},
};

// Runs `handler` when the user shows they are about to use `control`: the pointer comes over it,
// or it gets the keyboard focus.
void on_intent(Gtk::Widget& control, const sigc::slot<void()>& handler) {
  auto pointer = Gtk::EventControllerMotion::create();
  pointer->signal_enter().connect(sigc::hide(sigc::hide(handler)));
  control.add_controller(pointer);
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_enter().connect(handler);
  control.add_controller(focus);
}

}  // namespace

SearchStrip::SearchStrip(FormLayout& controls, Gtk::Entry& address_box, const BrowserTraits& traits,
                         Shell& shell, sigc::slot<void()> update_address_box,
                         sigc::slot<void(const std::string&)> translate_here)
    : traits_(traits),
      shell_(shell),
      google_suffix_(controls.label("Label2")),
      google_prefix_(controls.label("Label3")),
      dictionary_code_(controls.label("Label5")),
      translate_button_(controls.button("Command7")),
      address_box_(address_box),
      update_address_box_(std::move(update_address_box)),
      translate_here_(std::move(translate_here)) {
  // Filled before any handler is connected: the handlers keep references into these vectors.
  for (const auto& row : kSearchRows) {
    searches_.push_back({controls.entry(row.box), controls.button(row.button), row.service});
    // Its tooltip and its name for screen readers say which service it searches.
    engine::name_picture_button(controls.button(row.button), Glib::ustring(std::string(row.name)));
  }
  for (const auto& mode : core::mode_options()) {
    modes_.push_back({controls.option(mode.control), mode});
  }

  for (const auto& search : searches_) {
    const auto run = sigc::track_obj([this, &search] { on_search(search); }, *this);
    search.button.signal_clicked().connect(run);
    search.box.signal_activate().connect(run);
    // The results window gets ready while the words are typed, so the click only loads.
    const auto prepare = sigc::track_obj([this, &search] { on_search_intent(search); }, *this);
    on_intent(search.box, prepare);
    on_intent(search.button, prepare);
    search.box.signal_changed().connect(prepare);
  }
  for (const auto& mode : modes_) {
    mode.option.signal_toggled().connect(
        sigc::track_obj([this, &mode] { on_mode_toggled(mode); }, *this));
  }
  translate_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &SearchStrip::on_translate_button_clicked));
  on_intent(translate_button_, sigc::mem_fun(*this, &SearchStrip::on_translate_intent));
  if (traits_.blank_area_sets_main_mode) {
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect(sigc::mem_fun(*this, &SearchStrip::on_blank_area_pressed));
    controls.label("Label1").add_controller(click);
  }
}

std::vector<std::string> SearchStrip::search_names() {
  std::vector<std::string> names;
  for (const auto& row : kSearchRows) {
    names.emplace_back(row.name);
  }
  return names;
}

void SearchStrip::search_for(std::size_t index, const std::string& words) {
  if (index >= searches_.size()) {
    return;
  }
  const Search& search = searches_[index];
  search.box.set_text(words);
  on_search(search);
}

void SearchStrip::set_google_suffix(std::string_view suffix) {
  google_suffix_.set_text(to_ustring(suffix));
}

std::string SearchStrip::request_for(const Search& search) const {
  const std::string words = search.box.get_text();
  if (!search.service) {
    return core::google_request(google_prefix_.get_text().raw(), words,
                                google_suffix_.get_text().raw());
  }
  return core::search_request(*search.service, words, dictionary_code_.get_text().raw());
}

void SearchStrip::on_search(const Search& search) {
  shell_.open_results(request_for(search));
}

void SearchStrip::on_search_intent(const Search& search) {
  shell_.ready_results(request_for(search));
}

void SearchStrip::on_mode_toggled(const Mode& mode) {
  // Selecting an option also clears the one selected before; only the new one stores its mode.
  if (!mode.option.get_active()) {
    return;
  }
  if (mode.stores.google_suffix) {
    google_suffix_.set_text(to_ustring(*mode.stores.google_suffix));
  }
  if (mode.stores.google_prefix) {
    google_prefix_.set_text(to_ustring(*mode.stores.google_prefix));
  }
  if (mode.stores.dictionary_code) {
    dictionary_code_.set_text(to_ustring(*mode.stores.dictionary_code));
  }
}

void SearchStrip::on_translate_button_clicked() {
  update_address_box_();
  const std::string box_text = address_box_.get_text().raw();
  if (traits_.translates_in_place) {
    translate_here_(box_text);
  } else {
    shell_.translate(box_text);
  }
}

void SearchStrip::on_translate_intent() {
  // Only the service's host matters ahead of the click, not the page to translate.
  shell_.ready_translation(core::translation_request(""));
}

void SearchStrip::on_blank_area_pressed(int, double, double) {
  shell_.set_main_google_suffix(core::kJapanesePagesSuffix);
}

}  // namespace brivane::ui
