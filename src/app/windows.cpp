#include "windows.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "home_page_file.h"
#include "settings_dialog.h"

namespace brivane::app {

Windows::Windows(std::unique_ptr<engine::EngineFactory> engines, std::function<void()> end_program,
                 std::chrono::milliseconds prepared_kept_for)
    : engines_(std::move(engines)),
      prepared_kept_for_(prepared_kept_for),
      registry_(
          [this](core::WindowKind kind, core::LoadStep load_step) {
            return create(kind, load_step);
          },
          [this](std::unique_ptr<core::RegisteredWindow> window) { retire(std::move(window)); },
          std::move(end_program)) {}

std::unique_ptr<core::RegisteredWindow> Windows::create(core::WindowKind kind,
                                                        core::LoadStep load_step) {
  switch (kind) {
    case core::WindowKind::Main:
      return telling_loads_done(ui::make_browser_window(
          kind, engines_->make(), *this, std::exchange(next_main_start_, std::nullopt), load_step));
    case core::WindowKind::Results:
    case core::WindowKind::Translation:
      return telling_loads_done(
          ui::make_browser_window(kind, engines_->make(), *this, std::nullopt, load_step));
    case core::WindowKind::HomeSettings:
      return std::make_unique<ui::SettingsDialog>(*this);
  }
  throw std::invalid_argument("unknown window kind");
}

std::unique_ptr<ui::BrowserWindow> Windows::telling_loads_done(
    std::unique_ptr<ui::BrowserWindow> window) {
  window->engine().signal_load_finished().connect(work_done_.make_slot());
  return window;
}

ui::BrowserWindow& Windows::browser(core::WindowKind kind) {
  return dynamic_cast<ui::BrowserWindow&>(registry_.obtain(kind));
}

void Windows::open_results(const std::string& request) {
  // The results window starts loading before it is shown, also when it is created now.
  load_then_show(core::WindowKind::Results,
                 [&request](ui::BrowserWindow& results) { results.load(request); });
}

void Windows::load_then_show(core::WindowKind kind,
                             const std::function<void(ui::BrowserWindow&)>& load) {
  auto& window = browser(kind);
  const bool leaves_at_once = window.engine().page_process_answered();
  if (leaves_at_once) {
    show_once_loading(kind, window.engine());
  }
  load(window);
  if (!leaves_at_once) {
    show(kind);
  }
}

// Showing a window holds the main thread for several milliseconds (it is realized and mapped),
// and the engine's answers to the page process wait meanwhile: shown at once, a readied results
// window's request left about 10 ms later. The window shows as soon as its load has left, and at
// the latest after kShowLoadingWithin: a load that never starts (a page process that does not
// answer, an address the engine refuses, a translation still checking its host name) never keeps
// it away. A window whose page process is still starting shows at once: its load cannot leave
// before the process is up, and the window draws meanwhile.
void Windows::show_once_loading(core::WindowKind kind, engine::Engine& engine) {
  auto& waiting = waiting_to_show_[core::slot_index(kind)];
  waiting.cancel();
  waiting.load_started = engine.signal_load_started().connect(
      sigc::bind(sigc::mem_fun(*this, &Windows::on_load_left), kind));
  waiting.late = Glib::signal_timeout().connect(
      sigc::bind(sigc::mem_fun(*this, &Windows::on_loading_window_late), kind),
      kShowLoadingWithin.count());
}

// A load that starts while the window's translation still waits for its host name is not the
// translation's own: the window waits on for that one, or for the time limit.
void Windows::on_load_left(core::WindowKind kind) {
  const auto* window = dynamic_cast<const ui::BrowserWindow*>(registry_.find(kind));
  if (window != nullptr && !window->translation_waiting()) {
    show(kind);
  }
}

void Windows::show_now_loading(core::WindowKind kind) {
  // A window closed meanwhile stays closed.
  if (registry_.find(kind) != nullptr) {
    show(kind);
  }
}

bool Windows::on_loading_window_late(core::WindowKind kind) {
  show_now_loading(kind);
  return false;
}

void Windows::ready_results(const std::string& request) {
  prepare(core::WindowKind::Results, request);
}

void Windows::translate(const std::string& box_text) {
  // Obtaining a new translation window runs its load step first; the translation replaces it.
  load_then_show(core::WindowKind::Translation,
                 [&box_text](ui::BrowserWindow& translation) { translation.translate(box_text); });
}

void Windows::ready_translation(const std::string& request) {
  prepare(core::WindowKind::Translation, request);
}

void Windows::go_home_in_main() {
  browser(core::WindowKind::Main).go_home(core::read_home_page());
}

void Windows::set_main_google_suffix(std::string_view suffix) {
  browser(core::WindowKind::Main).set_google_suffix(suffix);
}

void Windows::show_settings() {
  show(core::WindowKind::HomeSettings);
}

void Windows::show(core::WindowKind kind) {
  waiting_to_show_[core::slot_index(kind)].cancel();
  // A shown window is the user's: it is never dropped as unused.
  unused_prepared_window_[core::slot_index(kind)].disconnect();
  registry_.show(kind);
  work_done_.emit();
}

void Windows::prepare(core::WindowKind kind, const std::string& address) {
  auto& timer = unused_prepared_window_[core::slot_index(kind)];
  const bool made_now = registry_.find(kind) == nullptr;
  // A window made here holds its load step until it is used: a page of its own loaded now would
  // be in its history, and the answer, from another site, could not use its page process.
  dynamic_cast<ui::BrowserWindow&>(registry_.make_ahead(kind)).engine().prepare_for(address);
  // Only a window made here, hidden, is dropped again: any other was already the user's, or
  // holds something another window put there.
  if (made_now || timer.connected()) {
    timer.disconnect();
    timer = Glib::signal_timeout().connect(
        sigc::bind(sigc::mem_fun(*this, &Windows::on_prepared_window_unused), kind),
        prepared_kept_for_.count());
  }
}

bool Windows::on_prepared_window_unused(core::WindowKind kind) {
  const auto* window = registry_.find(kind);
  if (window != nullptr && !window->is_on_screen()) {
    registry_.close(kind);
  }
  return false;
}

void Windows::close(core::WindowKind kind) {
  waiting_to_show_[core::slot_index(kind)].cancel();
  unused_prepared_window_[core::slot_index(kind)].disconnect();
  registry_.close(kind);
}

void Windows::retire(std::unique_ptr<core::RegisteredWindow> window) {
  // The window usually closes from inside one of its own handlers; it disappears now and is
  // destroyed when the main loop is idle again.
  if (auto* toplevel = dynamic_cast<Gtk::Window*>(window.get())) {
    toplevel->hide();
  }
  retired_.push_back(std::move(window));
  if (!sweep_.connected()) {
    sweep_ = Glib::signal_idle().connect(sigc::track_obj(
        [this] {
          retired_.clear();
          work_done_.emit();
          return false;
        },
        *this));
  }
}

}  // namespace brivane::app
