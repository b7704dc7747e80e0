#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_traits.h"
#include "form_layout.h"
#include "request_address.h"
#include "shell.h"

namespace brivane::ui {

// The search strip down a browser window's left edge: five boxes with their buttons, the six
// mode options with the hidden labels that hold the modes, and the translate button. Searches
// read only this window's boxes and labels and show their answer in the results window. Its
// handlers are bound to it, so they go when it goes.
class SearchStrip : public sigc::trackable {
 public:
  // `update_address_box` brings the address box up to the page before the translate button
  // reads it; `translate_here` translates in the strip's own window, for a window that
  // translates in place.
  SearchStrip(FormLayout& controls, Gtk::Entry& address_box, const BrowserTraits& traits,
              Shell& shell, sigc::slot<void()> update_address_box,
              sigc::slot<void(const std::string&)> translate_here);

  SearchStrip(const SearchStrip&) = delete;
  SearchStrip& operator=(const SearchStrip&) = delete;

  // What the strip's searches are called, one for each search button, in order.
  static std::vector<std::string> search_names();
  // Runs search `index` (of search_names()) for `words` as the user would: the words go into
  // that search's box and its button is clicked.
  void search_for(std::size_t index, const std::string& words);

  // The suffix the window's Google searches end with (kept in the hidden label Label2).
  void set_google_suffix(std::string_view suffix);

 private:
  // A search box, the button that sends its words, and where they go (none: Google, by the
  // window's Google mode).
  struct Search {
    Gtk::Entry& box;
    Gtk::Button& button;
    std::optional<core::Service> service;
  };
  // A mode option and the modes it stores when selected.
  struct Mode {
    Gtk::CheckButton& option;
    const core::ModeOption& stores;
  };

  std::string request_for(const Search& search) const;
  void on_search(const Search& search);
  void on_search_intent(const Search& search);
  void on_mode_toggled(const Mode& mode);
  void on_translate_button_clicked();
  void on_translate_intent();
  void on_blank_area_pressed(int presses, double x, double y);

  const BrowserTraits& traits_;
  Shell& shell_;
  std::vector<Search> searches_;
  std::vector<Mode> modes_;
  Gtk::Label& google_suffix_;    // Label2
  Gtk::Label& google_prefix_;    // Label3
  Gtk::Label& dictionary_code_;  // Label5
  Gtk::Button& translate_button_;
  Gtk::Entry& address_box_;
  sigc::slot<void()> update_address_box_;
  sigc::slot<void(const std::string&)> translate_here_;
};

}  // namespace brivane::ui
