#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string_view>

#include "form_window.h"
#include "home_page_file.h"

namespace brivane::ui {

// The home page settings dialog: pick a preset or type an address, then save it to the home
// page file. The browser windows read the new address at their next Home click or load.
class SettingsDialog : public FormWindow {
 public:
  explicit SettingsDialog(Shell& shell);

  void run_load_step() override;

 private:
  void on_preset_toggled(Gtk::CheckButton& option, std::string_view address);
  void on_save_button_clicked();

  Gtk::Entry& address_box_;
  Gtk::Button& save_button_;
  Gtk::Label& save_error_;
};

}  // namespace brivane::ui
