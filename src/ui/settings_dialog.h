#pragma once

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
  void on_Command1_clicked();  // save
};

// What the dialog tells the user when a save did not happen.
std::string_view save_failure_message(core::SaveOutcome outcome);

}  // namespace brivane::ui
