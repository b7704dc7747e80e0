#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <memory>
#include <string>
#include <string_view>

#include "browser_traits.h"
#include "form_window.h"
#include "page_engine.h"
#include "search_strip.h"

namespace brivane::ui {

// One of the three browser windows: its control table, its page engine, the navigation
// toolbar and address box acting on them, and its search strip.
class BrowserWindow : public FormWindow {
 public:
  BrowserWindow(core::WindowKind kind, std::unique_ptr<engine::Engine> engine, Shell& shell);

  const BrowserTraits& traits() const { return traits_; }
  engine::Engine& engine() { return *engine_; }

  void run_load_step() override;

  // Loads a finished address (a search or translation request) in this window's page view.
  void load(const std::string& address);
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
  void on_engine_status_text_change(const std::string& status_text);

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
  Gtk::Entry* home_holder_;  // none on a window that holds no home address
  // Goes first, so none of its handlers outlives the engine or the controls it reads.
  SearchStrip search_strip_;
};

}  // namespace brivane::ui
