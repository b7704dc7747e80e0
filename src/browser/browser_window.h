#pragma once

#include <gtkmm/window.h>

#include <memory>

#include "app/shell.h"
#include "app/window_registry.h"
#include "browser/browser_traits.h"
#include "browser/engine.h"
#include "forms/form_layout.h"
#include "search/search_strip.h"

namespace brivane::browser {

// One of the three browser windows: its control table, its page engine, and the navigation
// toolbar and address box acting on them.
class BrowserWindow : public Gtk::Window, public app::RegisteredWindow {
 public:
  BrowserWindow(app::WindowKind kind, std::unique_ptr<Engine> engine, app::Shell& shell);
  ~BrowserWindow() override;

  const BrowserTraits& traits() const { return traits_; }
  Engine& engine() { return *engine_; }
  forms::FormLayout& controls() { return *layout_; }
  search::SearchStrip& search_strip() { return *search_strip_; }

  void run_load_step() override;
  void bring_to_front() override;
  bool is_on_screen() const override { return on_screen_; }

 private:
  void on_Command1_clicked();  // Back
  void on_Command2_clicked();  // Forward
  void on_Command3_clicked();  // Go
  void on_Text1_activate();    // Enter in the address box
  void on_Command4_clicked();  // Stop
  void on_Command5_clicked();  // Refresh
  void on_Command6_clicked();  // Home
  void on_WebBrowser1_status_text_change(const std::string& status_text);
  bool on_window_close_request();

  const BrowserTraits& traits_;
  app::Shell& shell_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<forms::FormLayout> layout_;
  std::unique_ptr<search::SearchStrip> search_strip_;
  bool on_screen_ = false;
};

}  // namespace brivane::browser
