#pragma once

#include <memory>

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
  ~BrowserWindow() override;

  const BrowserTraits& traits() const { return traits_; }
  engine::Engine& engine() { return *engine_; }
  SearchStrip& search_strip() { return *search_strip_; }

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
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<SearchStrip> search_strip_;
};

}  // namespace brivane::ui
