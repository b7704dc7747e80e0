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
      engine_(std::move(engine)),
      back_button_(controls().button("Command1")),
      forward_button_(controls().button("Command2")),
      go_button_(traits_.go != core::GoRule::None ? &controls().button("Command3") : nullptr),
      stop_button_(controls().button("Command4")),
      refresh_button_(controls().button("Command5")),
      home_button_(controls().button("Command6")),
      home_settings_button_(controls().button("Command8")),
      address_box_(controls().entry("Text1")),
      home_holder_(traits_.holds_home_address ? &controls().entry("Text6") : nullptr),
      search_strip_(controls(), address_box_, traits_, shell) {
  back_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_back_button_clicked));
  forward_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_forward_button_clicked));
  if (go_button_ != nullptr) {
    go_button_->signal_clicked().connect(
        sigc::mem_fun(*this, &BrowserWindow::on_go_button_clicked));
  }
  // Enter in the address box does what Go does; without a Go rule it does nothing.
  address_box_.signal_activate().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_go_button_clicked));
  stop_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_stop_button_clicked));
  refresh_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_refresh_button_clicked));
  home_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_home_button_clicked));
  home_settings_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_home_settings_button_clicked));
  engine_->signal_status_text_change().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_engine_status_text_change));
  engine_->signal_focus_leaves_page().connect(
      sigc::mem_fun(*this, &BrowserWindow::focus_past_page));
  install_browser_keys(*this);
}

void BrowserWindow::run_load_step() {
  if (!traits_.has_load_step) {
    return;
  }
  address_box_.set_text(core::read_home_page());
  open_typed(address_box_.get_text());
}

void BrowserWindow::load(const std::string& address) {
  engine_->navigate(address);
}

void BrowserWindow::go_home(const std::string& address) {
  if (home_holder_ == nullptr) {
    open_typed(address);
    return;
  }
  home_holder_->set_text(address);
  open_typed(home_holder_->get_text());
}

bool BrowserWindow::focus_address_box() {
  if (traits_.go == core::GoRule::None) {
    return false;
  }
  address_box_.grab_focus();
  address_box_.select_region(0, -1);
  return true;
}

void BrowserWindow::open_typed(const std::string& text) {
  if (const auto address = core::address_to_load(text, core::GoRule::WebAddress)) {
    engine_->navigate(*address);
  }
}

void BrowserWindow::on_back_button_clicked() {
  engine_->go_back();
}

void BrowserWindow::on_forward_button_clicked() {
  engine_->go_forward();
}

void BrowserWindow::on_go_button_clicked() {
  if (const auto address = core::address_to_load(address_box_.get_text().raw(), traits_.go)) {
    engine_->navigate(*address);
  }
}

void BrowserWindow::on_stop_button_clicked() {
  engine_->stop();
}

void BrowserWindow::on_refresh_button_clicked() {
  engine_->refresh();
}

void BrowserWindow::on_home_button_clicked() {
  // Home always sends the main window's browser home, whichever window was clicked; the main
  // window is obtained (created hidden if the user closed it) but not shown.
  shell().browser(core::WindowKind::Main).go_home(core::read_home_page());
}

void BrowserWindow::on_home_settings_button_clicked() {
  shell().show(core::WindowKind::HomeSettings);
}

void BrowserWindow::on_engine_status_text_change(const std::string&) {
  address_box_.set_text(engine_->location_url());
}

}  // namespace brivane::ui
