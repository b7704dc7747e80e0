#include "browser_window.h"

#include "browser_keys.h"
#include "form_style.h"
#include "home_page_file.h"
#include "typed_address.h"

namespace brivane::ui {

BrowserWindow::BrowserWindow(core::WindowKind kind, std::unique_ptr<engine::Engine> engine,
                             Shell& shell)
    : FormWindow(kind, browser_traits(kind).form(), &engine->widget(), shell),
      traits_(browser_traits(kind)),
      engine_(std::move(engine)) {
  auto& controls = this->controls();
  // The translation window has no Go button.
  const std::pair<std::string_view, void (BrowserWindow::*)()> toolbar[] = {
      {"Command1", &BrowserWindow::on_Command1_clicked},
      {"Command2", &BrowserWindow::on_Command2_clicked},
      {"Command3", &BrowserWindow::on_Command3_clicked},
      {"Command4", &BrowserWindow::on_Command4_clicked},
      {"Command5", &BrowserWindow::on_Command5_clicked},
      {"Command6", &BrowserWindow::on_Command6_clicked},
      {"Command8", &BrowserWindow::on_Command8_clicked},
  };
  for (const auto& [button, handler] : toolbar) {
    if (controls.has(button)) {
      controls.button(button).signal_clicked().connect(sigc::mem_fun(*this, handler));
    }
  }
  controls.entry("Text1").signal_activate().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Text1_activate));
  engine_->signal_status_text_change().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_WebBrowser1_status_text_change));
  search_strip_ = std::make_unique<SearchStrip>(controls, traits_, shell);
  install_browser_keys(*this);
}

BrowserWindow::~BrowserWindow() {
  // The search strip and the controls go before the engine whose view sits among them, and the
  // engine before the rest of the window, so no notification reaches a half-destroyed window.
  search_strip_.reset();
  release_controls();
  engine_.reset();
}

void BrowserWindow::run_load_step() {
  if (!traits_.has_load_step) {
    return;
  }
  auto& address_box = controls().entry("Text1");
  address_box.set_text(core::read_home_page());
  engine_->navigate(address_box.get_text());
}

void BrowserWindow::on_Command1_clicked() {
  engine_->go_back();
}

void BrowserWindow::on_Command2_clicked() {
  engine_->go_forward();
}

void BrowserWindow::on_Command3_clicked() {
  const std::string typed = controls().entry("Text1").get_text();
  switch (traits_.go) {
    case GoRule::None:
      return;
    case GoRule::AsTyped:
      engine_->navigate(typed);
      return;
    case GoRule::WebPrefixUnlessScheme:
      // The address box usually shows the page's own address, scheme included; putting
      // "http://" in front of that again would make an address that cannot load.
      engine_->navigate(core::has_scheme(typed) ? typed : "http://" + typed);
      return;
  }
}

void BrowserWindow::on_Text1_activate() {
  on_Command3_clicked();
}

void BrowserWindow::on_Command4_clicked() {
  engine_->stop();
}

void BrowserWindow::on_Command5_clicked() {
  engine_->refresh();
}

void BrowserWindow::on_Command6_clicked() {
  // Home always sends the main window's browser home, whichever window was clicked; the main
  // window is obtained (created hidden if the user closed it) but not shown.
  const std::string address = core::read_home_page();
  auto& main_window = shell().browser(core::WindowKind::Main);
  auto& home_holder = main_window.controls().entry("Text6");
  home_holder.set_text(address);
  main_window.engine().navigate(home_holder.get_text());
}

void BrowserWindow::on_WebBrowser1_status_text_change(const std::string&) {
  controls().entry("Text1").set_text(engine_->location_url());
}

void BrowserWindow::on_Command8_clicked() {
  shell().show(core::WindowKind::HomeSettings);
}

}  // namespace brivane::ui
