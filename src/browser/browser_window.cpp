#include "browser/browser_window.h"

#include "browser/typed_address.h"
#include "forms/form_style.h"
#include "home/home_page_file.h"

namespace brivane::browser {

BrowserWindow::BrowserWindow(app::WindowKind kind, std::unique_ptr<Engine> engine,
                             app::Shell& shell)
    : traits_(browser_traits(kind)), shell_(shell), engine_(std::move(engine)) {
  const auto& form = traits_.form();
  set_title(forms::to_ustring(form.caption));
  set_default_size(forms::to_pixels(form.client_width), forms::to_pixels(form.client_height));
  layout_ = std::make_unique<forms::FormLayout>(form, &engine_->widget());
  set_child(*layout_);

  auto& controls = *layout_;
  controls.button("Command1").signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Command1_clicked));
  controls.button("Command2").signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Command2_clicked));
  if (controls.has("Command3")) {
    controls.button("Command3").signal_clicked().connect(
        sigc::mem_fun(*this, &BrowserWindow::on_Command3_clicked));
  }
  controls.entry("Text1").signal_activate().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Text1_activate));
  controls.button("Command4").signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Command4_clicked));
  controls.button("Command5").signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Command5_clicked));
  controls.button("Command6").signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_Command6_clicked));
  engine_->signal_status_text_change().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_WebBrowser1_status_text_change));
  search_strip_ = std::make_unique<search::SearchStrip>(controls, traits_, shell_);
  signal_close_request().connect(sigc::mem_fun(*this, &BrowserWindow::on_window_close_request),
                                 false);
}

BrowserWindow::~BrowserWindow() {
  // The search strip and the layout go before the engine that draws into the layout, and the
  // engine before the rest of the window, so no notification reaches a half-destroyed window.
  search_strip_.reset();
  unset_child();
  layout_.reset();
  engine_.reset();
}

void BrowserWindow::run_load_step() {
  if (!traits_.has_load_step) {
    return;
  }
  auto& address_box = layout_->entry("Text1");
  address_box.set_text(home::ReadHomePage());
  engine_->navigate(address_box.get_text());
}

void BrowserWindow::bring_to_front() {
  on_screen_ = true;
  present();
}

void BrowserWindow::on_Command1_clicked() { engine_->go_back(); }

void BrowserWindow::on_Command2_clicked() { engine_->go_forward(); }

void BrowserWindow::on_Command3_clicked() {
  const std::string typed = layout_->entry("Text1").get_text();
  switch (traits_.go) {
    case GoRule::None:
      return;
    case GoRule::AsTyped:
      engine_->navigate(typed);
      return;
    case GoRule::WebPrefixUnlessScheme:
      // The address box usually shows the page's own address, scheme included; putting
      // "http://" in front of that again would make an address that cannot load.
      engine_->navigate(has_scheme(typed) ? typed : "http://" + typed);
      return;
  }
}

void BrowserWindow::on_Text1_activate() { on_Command3_clicked(); }

void BrowserWindow::on_Command4_clicked() { engine_->stop(); }

void BrowserWindow::on_Command5_clicked() { engine_->refresh(); }

void BrowserWindow::on_Command6_clicked() {
  // Home always sends the main window's browser home, whichever window was clicked; the main
  // window is obtained (created hidden if the user closed it) but not shown.
  const std::string address = home::ReadHomePage();
  auto& main_window = shell_.browser(app::WindowKind::Form1);
  auto& home_holder = main_window.controls().entry("Text6");
  home_holder.set_text(address);
  main_window.engine().navigate(home_holder.get_text());
}

void BrowserWindow::on_WebBrowser1_status_text_change(const std::string&) {
  layout_->entry("Text1").set_text(engine_->location_url());
}

bool BrowserWindow::on_window_close_request() {
  shell_.close(traits_.kind);
  return true;
}

}  // namespace brivane::browser
