/*
 * Fills the address box from the home page file on load, copies a preset's address into it when
 * that preset's option turns on, and on save writes the box's text, closing the dialog on success
 * or showing the failure message under it.
 */
#include "settings_dialog.h"

#include "form_style.h"

namespace brivane::ui {

SettingsDialog::SettingsDialog(Shell& shell)
    : FormWindow(core::WindowKind::HomeSettings, settings_form(), nullptr, shell),
      address_box_(controls().entry("Text1")),
      save_button_(controls().button("Command1")),
      save_error_(controls().label("SaveError")) {
  for (const auto& preset : core::home_presets()) {
    auto& option = controls().option(preset.option);
    const auto address = preset.address;
    option.signal_toggled().connect(
        sigc::track_obj([this, &option, address] { on_preset_toggled(option, address); }, *this));
  }
  save_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &SettingsDialog::on_save_button_clicked));
  save_error_.set_wrap(true);
  save_error_.add_css_class("error");
}

void SettingsDialog::run_load_step() {
  address_box_.set_text(core::read_home_page());
}

void SettingsDialog::on_preset_toggled(Gtk::CheckButton& option, std::string_view address) {
  // Toggled also fires for the option being turned off; only the newly active one fills the box.
  if (option.get_active()) {
    address_box_.set_text(to_ustring(address));
  }
}

void SettingsDialog::on_save_button_clicked() {
  const auto outcome = core::save_home_page(address_box_.get_text());
  if (outcome == core::SaveOutcome::Saved) {
    // Close destroys this dialog, so nothing of it may be touched after.
    shell().close(core::WindowKind::HomeSettings);
    return;
  }
  // The dialog stays open with the typed address, so nothing the user typed is lost.
  save_error_.set_text(to_ustring(core::save_failure_message(outcome)));
}

}  // namespace brivane::ui
