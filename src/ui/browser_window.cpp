/*
 * Builds and drives a browser window: its controls come from the form's control table, and the
 * toolbar buttons, Enter in the address box, the engine's signals and the browser keys are wired
 * to handlers that act on the page engine. Every handler that loads, stops or moves through
 * history cancels the translator first. make_browser_window may start the first load before the
 * window exists; the load step later opens the start text or only shows it in the address box.
 */
#include "browser_window.h"

#include <utility>

#include "browser_keys.h"
#include "home_page_file.h"
#include "typed_address.h"

namespace brivane::ui {
namespace {

// Loads text as the user would have typed it into an address box.
void open_typed_in(engine::Engine& engine, const std::string& text) {
  // When address_to_load yields nothing for the text, nothing is loaded and the current page
  // stays.
  if (const auto address = core::address_to_load(text, core::GoRule::WebAddress)) {
    engine.navigate(*address);
  }
}

// Opens what a window with a load step starts on: `start_text` as typed, or else the home page,
// read now. Returns the text opened.
std::string open_start_page(engine::Engine& engine, std::optional<std::string> start_text) {
  // The home page file is read only when no start text was given.
  std::string text = start_text ? std::move(*start_text) : core::read_home_page();
  open_typed_in(engine, text);
  return text;
}

}  // namespace

// The base is built first, while `engine` still owns the engine, so its widget can be taken there;
// traits_ is set before the optional buttons and holder, which test it, and translator_ gets the
// engine only after engine_ holds it.
BrowserWindow::BrowserWindow(core::WindowKind kind, std::unique_ptr<engine::Engine> engine,
                             Shell& shell, std::optional<std::string> start_text,
                             core::LoadStep load_step)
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
      start_text_(std::move(start_text)),
      load_step_opens_(traits_.has_load_step && load_step == core::LoadStep::WhenUsed),
      translator_(*engine_),
      search_strip_(
          controls(), address_box_, traits_, shell, [this] { address_follower_.update_now(); },
          [this](const std::string& box_text) { translate(box_text); }),
      address_follower_(*this, address_box_, *engine_) {
  back_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_back_button_clicked));
  forward_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_forward_button_clicked));
  // go_button_ is null exactly when the window's Go rule is None.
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
  engine_->signal_focus_leaves_page().connect(
      sigc::mem_fun(*this, &BrowserWindow::focus_past_page));
  // The page's menu over selected text offers this window's own searches.
  engine_->set_selection_searches(SearchStrip::search_names());
  engine_->signal_search_selection().connect(
      sigc::mem_fun(search_strip_, &SearchStrip::search_for));
  install_browser_keys(*this, *engine_, [this] { return focus_address_box(); });
}

void BrowserWindow::run_load_step() {
  // Only with LoadStep::WhenUsed does this open anything; with Now the maker already did, and
  // start_text_ holds the text it opened.
  if (load_step_opens_) {
    start_text_ = open_start_page(*engine_, std::move(start_text_));
  }
  // A window without a load step was made with no start text, so its address box keeps the text
  // the form gave it.
  if (start_text_) {
    address_box_.set_text(*start_text_);
  }
}

void BrowserWindow::load(const std::string& address) {
  translator_.cancel();
  engine_->navigate(address);
}

void BrowserWindow::show_notice_page(const std::string& html) {
  translator_.cancel();
  engine_->show_notice_page(html, "");
}

void BrowserWindow::go_home(const std::string& address) {
  // Without a holder the address is opened as given.
  if (home_holder_ == nullptr) {
    open_typed(address);
    return;
  }
  home_holder_->set_text(address);
  // What opens is the holder's text read back, not `address` itself.
  open_typed(home_holder_->get_text());
}

bool BrowserWindow::focus_address_box() {
  // Returning false tells the Ctrl+L shortcut it did not use the key.
  if (traits_.go == core::GoRule::None) {
    return false;
  }
  address_box_.grab_focus();
  address_box_.select_region(0, -1);
  return true;
}

void BrowserWindow::open_typed(const std::string& text) {
  translator_.cancel();
  open_typed_in(*engine_, text);
}

void BrowserWindow::on_back_button_clicked() {
  translator_.cancel();
  engine_->go_back();
}

void BrowserWindow::on_forward_button_clicked() {
  translator_.cancel();
  engine_->go_forward();
}

void BrowserWindow::on_go_button_clicked() {
  // The box follows the page again even when the text yields nothing to load.
  address_follower_.resume();
  if (const auto address = core::address_to_load(address_box_.get_text().raw(), traits_.go)) {
    translator_.cancel();
    engine_->navigate(*address);
  }
}

void BrowserWindow::on_stop_button_clicked() {
  translator_.cancel();
  engine_->stop();
}

void BrowserWindow::on_refresh_button_clicked() {
  translator_.cancel();
  engine_->refresh();
}

void BrowserWindow::on_home_button_clicked() {
  // Home always sends the main window home, whichever window was clicked.
  shell().go_home_in_main();
}

void BrowserWindow::on_home_settings_button_clicked() {
  shell().show_settings();
}

std::unique_ptr<BrowserWindow> make_browser_window(core::WindowKind kind,
                                                   std::unique_ptr<engine::Engine> engine,
                                                   Shell& shell,
                                                   std::optional<std::string> start_text,
                                                   core::LoadStep load_step) {
  // Example: a results window (no load step) loses any start text; a main window with
  // LoadStep::Now and no text reads the home page, starts loading it here, and hands that text on
  // for its load step to show.
  if (!browser_traits(kind).has_load_step) {
    start_text.reset();
  } else if (load_step == core::LoadStep::Now) {
    start_text = open_start_page(*engine, std::move(start_text));
  }
  return std::make_unique<BrowserWindow>(kind, std::move(engine), shell, std::move(start_text),
                                         load_step);
}

}  // namespace brivane::ui
