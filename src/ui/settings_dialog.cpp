#include "settings_dialog.h"

#include <array>

#include "form_style.h"

namespace brivane::ui {
namespace {

// The preset sites; none carries a scheme.
struct Preset {
  std::string_view option;
  std::string_view address;
};

constexpr std::array kPresets{
    Preset{"Option1", "www.yahoo.co.jp/"},              // Yahoo! Japan portal
    Preset{"Option2", "kids.yahoo.co.jp/"},             // Yahoo! Japan for children
    Preset{"Option3", "www.google.co.jp"},              // Google top page
    Preset{"Option5", "www.k5.dion.ne.jp/~calvetto/"},  // the maker's page
};

}  // namespace

std::string_view save_failure_message(core::SaveOutcome outcome) {
  switch (outcome) {
    case core::SaveOutcome::Saved:
      return "";
    case core::SaveOutcome::NotEncodable:
      return "ホームページは保存されていません。保存できない文字が含まれています。";
    case core::SaveOutcome::FolderUnavailable:
      return "ホームページは保存されていません。設定フォルダを作成できません。";
    case core::SaveOutcome::PermissionDenied:
      return "ホームページは保存されていません。書き込みの権限がありません。";
    case core::SaveOutcome::NoSpace:
      return "ホームページは保存されていません。ディスクに空きがありません。";
    case core::SaveOutcome::WriteFailed:
      return "ホームページは保存されていません。ファイルに書き込めませんでした。";
  }
  return "";
}

SettingsDialog::SettingsDialog(Shell& shell)
    : FormWindow(core::WindowKind::HomeSettings, settings_form(), nullptr, shell) {
  auto& controls = this->controls();
  for (const auto& preset : kPresets) {
    auto& option = controls.option(preset.option);
    const auto address = preset.address;
    option.signal_toggled().connect(
        [this, &option, address] { on_preset_toggled(option, address); });
  }
  controls.button("Command1")
      .signal_clicked()
      .connect(sigc::mem_fun(*this, &SettingsDialog::on_Command1_clicked));
  auto& message = controls.label("SaveError");
  message.set_wrap(true);
  message.add_css_class("error");
}

void SettingsDialog::run_load_step() {
  controls().entry("Text1").set_text(core::read_home_page());
}

void SettingsDialog::on_preset_toggled(Gtk::CheckButton& option, std::string_view address) {
  if (option.get_active()) {
    controls().entry("Text1").set_text(to_ustring(address));
  }
}

void SettingsDialog::on_Command1_clicked() {
  const auto outcome = core::save_home_page(controls().entry("Text1").get_text());
  if (outcome == core::SaveOutcome::Saved) {
    shell().close(core::WindowKind::HomeSettings);
    return;
  }
  // The dialog stays open with the typed address, so nothing the user typed is lost.
  controls().label("SaveError").set_text(to_ustring(save_failure_message(outcome)));
}

}  // namespace brivane::ui
