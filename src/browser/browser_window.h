#pragma once

#include <memory>

#include "app/form_window.h"
#include "browser/browser_traits.h"
#include "browser/engine.h"
#include "search/search_strip.h"

namespace brivane::browser {

// One of the three browser windows: its control table, its page engine, the navigation
// toolbar and address box acting on them, and its search strip.
class BrowserWindow : public app::FormWindow {
 public:
  BrowserWindow(app::WindowKind kind, std::unique_ptr<Engine> engine, app::Shell& shell);
  ~BrowserWindow() override;

  const BrowserTraits& traits() const { return traits_; }
  Engine& engine() { return *engine_; }
  search::SearchStrip& search_strip() { return *search_strip_; }

  void run_load_step() override;

 private:
  void on_Command1_clicked();  // Back
  void on_Command2_clicked();  // Forward
  void on_Command3_clicked();  // Go
  void on_Text1_activate();    // Enter in the address box
  void on_Command4_clicked();  // Stop
  void on_Command5_clicked();  // Refresh
  void on_Command6_clicked();  // Home
  void on_Command8_clicked();  // home page settings
  void on_WebBrowser1_status_text_change(const std::string& status_text);

  const BrowserTraits& traits_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<search::SearchStrip> search_strip_;
};

}  // namespace brivane::browser
