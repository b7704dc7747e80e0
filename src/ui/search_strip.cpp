#include "search_strip.h"

#include <array>
#include <stdexcept>

#include "browser_window.h"
#include "form_style.h"

namespace brivane::ui {
namespace {

using core::WindowKind;

// Which box each search button reads and where it sends the words. Enter in a box runs its
// button, as a click would.
struct SearchButton {
  std::string_view button;
  std::string_view box;
  std::optional<core::Service> service;  // none: Google, by the window's Google mode
};

constexpr std::array kSearchButtons{
    SearchButton{"Command9", "Text2", core::Service::YahooJapan},
    SearchButton{"Command10", "Text3", core::Service::Infoseek},
    SearchButton{"Command11", "Text4", core::Service::MsnJapan},
    SearchButton{"Command12", "Text5", std::nullopt},
    SearchButton{"Command13", "Text7", core::Service::Dictionary},
};

const SearchButton& search_button(std::string_view button) {
  for (const auto& candidate : kSearchButtons) {
    if (candidate.button == button) {
      return candidate;
    }
  }
  throw std::invalid_argument("not a search button: " + std::string(button));
}

}  // namespace

SearchStrip::SearchStrip(FormLayout& controls, const BrowserTraits& traits, Shell& shell)
    : controls_(controls), traits_(traits), shell_(shell) {
  for (const auto& search : kSearchButtons) {
    const auto button = search.button;
    controls_.button(button).signal_clicked().connect(
        [this, button] { on_search_clicked(button); });
    controls_.entry(search.box).signal_activate().connect([this, button] {
      on_search_clicked(button);
    });
  }
  for (const auto& mode : core::mode_options()) {
    auto& option = controls_.option(mode.control);
    option.signal_toggled().connect([this, &mode, &option] { on_option_toggled(mode, option); });
  }
  controls_.button("Command7")
      .signal_clicked()
      .connect(sigc::mem_fun(*this, &SearchStrip::on_Command7_clicked));
  if (traits_.label1_sets_main_mode) {
    label1_click_ = Gtk::GestureClick::create();
    label1_click_->signal_pressed().connect([this](int, double, double) { on_Label1_pressed(); });
    controls_.label("Label1").add_controller(label1_click_);
  }
}

std::string SearchStrip::request_for(std::string_view button) const {
  const auto& search = search_button(button);
  const std::string words = controls_.entry(search.box).get_text();
  if (!search.service) {
    return core::google_request(controls_.label("Label3").get_text().raw(), words,
                                controls_.label("Label2").get_text().raw());
  }
  return core::search_request(*search.service, words, controls_.label("Label5").get_text().raw());
}

void SearchStrip::on_search_clicked(std::string_view button) {
  const std::string request = request_for(button);
  // The results window starts loading before it is shown, also when it is created now.
  shell_.browser(core::WindowKind::Results).engine().navigate(request);
  shell_.show(core::WindowKind::Results);
}

void SearchStrip::on_option_toggled(const core::ModeOption& mode, Gtk::CheckButton& option) {
  // Selecting an option also clears the one selected before; only the new one stores its mode.
  if (!option.get_active()) {
    return;
  }
  if (mode.google_suffix) {
    controls_.label("Label2").set_text(to_ustring(*mode.google_suffix));
  }
  if (mode.google_prefix) {
    controls_.label("Label3").set_text(to_ustring(*mode.google_prefix));
  }
  if (mode.dictionary_code) {
    controls_.label("Label5").set_text(to_ustring(*mode.dictionary_code));
  }
}

void SearchStrip::on_Command7_clicked() {
  const std::string request = core::translation_request(controls_.entry("Text1").get_text().raw());
  // Obtaining a new translation window runs its load step first; this navigation replaces it.
  shell_.browser(core::WindowKind::Translation).engine().navigate(request);
  if (!traits_.translates_in_place) {
    shell_.show(core::WindowKind::Translation);
  }
}

void SearchStrip::on_Label1_pressed() {
  shell_.browser(core::WindowKind::Main)
      .controls()
      .label("Label2")
      .set_text(to_ustring(core::kJapanesePagesSuffix));
}

}  // namespace brivane::ui
