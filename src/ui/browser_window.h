#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "address_follower.h"
#include "browser_traits.h"
#include "form_window.h"
#include "page_engine.h"
#include "search_strip.h"
#include "translator.h"
#include "window_registry.h"

namespace brivane::ui {

// One of the three browser windows: its control table, its page engine, the navigation
// toolbar and address box acting on them, and its search strip.
class BrowserWindow : public FormWindow {
 public:
  // `start_text` is what the window opens with (the home page as read, or an address given at
  // start); none for a window without a load step. With LoadStep::Now `engine` is already
  // loading it; with LoadStep::WhenUsed the load step opens it, reading the home page then if
  // no text was given (see make_browser_window).
  BrowserWindow(core::WindowKind kind, std::unique_ptr<engine::Engine> engine, Shell& shell,
                std::optional<std::string> start_text, core::LoadStep load_step);

  const BrowserTraits& traits() const { return traits_; }
  engine::Engine& engine() { return *engine_; }

  void run_load_step() override;

  // Loads a finished address (a search or translation request) in this window's page view.
  void load(const std::string& address);
  // Shows one of the program's own pages in this window's page view, standing for no address.
  void show_notice_page(const std::string& html);
  // Translates, in this window's page view, the page that `box_text` (an address box's text)
  // names, or shows why it is not sent (see Translator).
  void translate(const std::string& box_text) { translator_.translate(box_text); }
  // Whether a translation asked for here waits for its host name before it loads.
  bool translation_waiting() const { return translator_.waiting(); }
  // Keeps `address` in the window's home address holder and opens what the holder then holds.
  void go_home(const std::string& address);
  // The suffix the window's Google searches end with.
  void set_google_suffix(std::string_view suffix) { search_strip_.set_google_suffix(suffix); }
  // Gives the address box the keyboard focus with its whole text selected, on windows whose
  // address box can be used (those with a Go rule). Tells whether it did.
  bool focus_address_box();

 private:
  void on_back_button_clicked();
  void on_forward_button_clicked();
  void on_go_button_clicked();
  void on_stop_button_clicked();
  void on_refresh_button_clicked();
  void on_home_button_clicked();
  void on_home_settings_button_clicked();

  // Loads text as the user would have typed it into the address box.
  void open_typed(const std::string& text);

  const BrowserTraits& traits_;
  std::unique_ptr<engine::Engine> engine_;
  Gtk::Button& back_button_;
  Gtk::Button& forward_button_;
  Gtk::Button* go_button_;  // none on a window without a Go rule
  Gtk::Button& stop_button_;
  Gtk::Button& refresh_button_;
  Gtk::Button& home_button_;
  Gtk::Button& home_settings_button_;
  Gtk::Entry& address_box_;
  Gtk::Entry* home_holder_;                // none on a window that holds no home address
  std::optional<std::string> start_text_;  // what the load step puts into the address box
  bool load_step_opens_;                   // the load step, not the maker, opens the start text
  // These go first, so none of their handlers outlives the engine or the controls they read.
  // Whatever the window loads drops a translation still waiting for its host name.
  Translator translator_;
  SearchStrip search_strip_;
  AddressFollower address_follower_;
};

// Makes the browser window of `kind` around `engine`. The first page needs only the engine: a
// window with a load step that runs now has it start on the home page before the window is
// built, so that the page's process starts meanwhile; the load step then shows the home page's
// text in the address box. A window made ahead of need (LoadStep::WhenUsed) reads and opens the
// home page only when its load step runs. Given `start_text`, such a window opens that text, as
// if typed into its address box, instead of the home page, and does not read the home page file.
std::unique_ptr<BrowserWindow> make_browser_window(
    core::WindowKind kind, std::unique_ptr<engine::Engine> engine, Shell& shell,
    std::optional<std::string> start_text = std::nullopt,
    core::LoadStep load_step = core::LoadStep::Now);

}  // namespace brivane::ui
