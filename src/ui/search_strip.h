#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/gestureclick.h>

#include <string>

#include "browser_traits.h"
#include "form_layout.h"
#include "request_address.h"
#include "shell.h"

namespace brivane::ui {

// The search strip down a browser window's left edge: five boxes with their buttons, the six
// mode options with the hidden labels that hold the modes, and the translate button. Searches
// read only this window's boxes and labels and show their answer in the results window.
class SearchStrip {
 public:
  SearchStrip(FormLayout& controls, const BrowserTraits& traits, Shell& shell);

  // The request the search button `button` ("Command9" ... "Command13") would send now.
  std::string request_for(std::string_view button) const;

 private:
  void on_search_clicked(std::string_view button);
  void on_option_toggled(const core::ModeOption& mode, Gtk::CheckButton& option);
  void on_Command7_clicked();  // translate
  void on_Label1_pressed();    // the translation window's blank area

  FormLayout& controls_;
  const BrowserTraits& traits_;
  Shell& shell_;
  Glib::RefPtr<Gtk::GestureClick> label1_click_;
};

}  // namespace brivane::ui
