#include "windows.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <stdexcept>

#include "browser_window.h"
#include "settings_dialog.h"

namespace brivane::app {

Windows::Windows(engine::EngineFactory engines, std::function<void()> end_program)
    : engines_(std::move(engines)),
      registry_(
          [this](core::WindowKind kind) { return create(kind); },
          [this](std::unique_ptr<core::RegisteredWindow> window) { retire(std::move(window)); },
          std::move(end_program)) {}

Windows::~Windows() {
  sweep_.disconnect();
}

std::unique_ptr<core::RegisteredWindow> Windows::create(core::WindowKind kind) {
  switch (kind) {
    case core::WindowKind::Main:
    case core::WindowKind::Results:
    case core::WindowKind::Translation:
      return std::make_unique<ui::BrowserWindow>(kind, engines_(), *this);
    case core::WindowKind::HomeSettings:
      return std::make_unique<ui::SettingsDialog>(*this);
  }
  throw std::invalid_argument("unknown window kind");
}

ui::BrowserWindow& Windows::browser(core::WindowKind kind) {
  return dynamic_cast<ui::BrowserWindow&>(registry_.obtain(kind));
}

void Windows::show(core::WindowKind kind) {
  registry_.show(kind);
}

void Windows::close(core::WindowKind kind) {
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
    sweep_ = Glib::signal_idle().connect([this] {
      retired_.clear();
      return false;
    });
  }
}

}  // namespace brivane::app
