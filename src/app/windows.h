#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_window.h"
#include "page_engine.h"
#include "shell.h"
#include "window_registry.h"

namespace brivane::app {

// A window that opens to show a load (the results and translation windows) shows once that load
// has left for the network, and at the latest after this.
inline constexpr std::chrono::milliseconds kShowLoadingWithin{50};

// A window readied for what the user showed they are about to do is kept this long unused. A
// user who puts the words in and clicks takes seconds, typing Japanese through an input method
// included; a window still unused after a minute most likely will not be, and holds a page
// process the whole time.
inline constexpr std::chrono::seconds kPreparedKeptFor{60};

// The program's windows: creates each kind on first need, gives typed access to them, and
// destroys a closed window once the handler that closed it has returned.
class Windows : public ui::Shell, public sigc::trackable {
 public:
  // A window prepare() made and nobody has shown goes after `prepared_kept_for`; every new call
  // starts that time again.
  Windows(std::unique_ptr<engine::EngineFactory> engines, std::function<void()> end_program,
          std::chrono::milliseconds prepared_kept_for = kPreparedKeptFor);

  // What the windows ask for (see ui::Shell).
  void open_results(const std::string& request) override;
  void ready_results(const std::string& request) override;
  void translate(const std::string& box_text) override;
  void ready_translation(const std::string& request) override;
  void go_home_in_main() override;
  void set_main_google_suffix(std::string_view suffix) override;
  void show_settings() override;
  void close(core::WindowKind kind) override;

  // Obtains the browser window of `kind` (main, results or translation).
  ui::BrowserWindow& browser(core::WindowKind kind);
  // Obtains the window of `kind`, makes it visible and brings it to the front.
  void show(core::WindowKind kind);
  // The user is about to need the window of `kind` to load `address`: it is made ready, hidden,
  // with its page engine prepared (Engine::prepare_for) and, if made now, its load step held
  // until it is used; nothing on screen changes.
  void prepare(core::WindowKind kind, const std::string& address);

  // The next main window made opens `typed`, as if typed into its address box, instead of the
  // home page; the one after that opens the home page again.
  void open_next_main_window_at(std::string typed) { next_main_start_ = std::move(typed); }

  // The live window of `kind`, or nullptr; never creates one.
  core::RegisteredWindow* find(core::WindowKind kind) const { return registry_.find(kind); }

  // A burst of work has just ended, which leaves memory freed: a window was shown, windows
  // closed were destroyed, or a page finished loading.
  sigc::signal<void()>& signal_work_done() { return work_done_; }

 private:
  std::unique_ptr<core::RegisteredWindow> create(core::WindowKind kind, core::LoadStep load_step);
  // `window`, whose finished loads are now told as work done.
  std::unique_ptr<ui::BrowserWindow> telling_loads_done(std::unique_ptr<ui::BrowserWindow> window);
  void retire(std::unique_ptr<core::RegisteredWindow> window);
  bool on_prepared_window_unused(core::WindowKind kind);
  // Has the browser window of `kind`, made now if need be, `load` a page, and shows the window.
  void load_then_show(core::WindowKind kind, const std::function<void(ui::BrowserWindow&)>& load);
  // Shows the window of `kind` once the load about to be asked of `engine` has left, or after
  // kShowLoadingWithin if it has not by then.
  void show_once_loading(core::WindowKind kind, engine::Engine& engine);
  void on_load_left(core::WindowKind kind);
  void show_now_loading(core::WindowKind kind);
  bool on_loading_window_late(core::WindowKind kind);

  sigc::signal<void()> work_done_;
  std::unique_ptr<engine::EngineFactory> engines_;
  std::chrono::milliseconds prepared_kept_for_;
  std::optional<std::string> next_main_start_;
  // For each kind, the timer that drops a window prepare() made and nobody has shown since.
  std::array<sigc::connection, core::kAllWindowKinds.size()> unused_prepared_window_;
  // For each kind, what shows a window waiting for its load to leave: that load's start, and the
  // time limit.
  struct WaitingToShow {
    sigc::connection load_started;
    sigc::connection late;
    void cancel() {
      load_started.disconnect();
      late.disconnect();
    }
  };
  std::array<WaitingToShow, core::kAllWindowKinds.size()> waiting_to_show_;
  core::WindowRegistry registry_;
  std::vector<std::unique_ptr<core::RegisteredWindow>> retired_;
  sigc::connection sweep_;
};

}  // namespace brivane::app
