#include "app/windows.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <stdexcept>

#include "browser/browser_window.h"
#include "home/settings_dialog.h"

namespace brivane::app {

Windows::Windows(browser::EngineFactory engines, std::function<void()> end_program)
    : engines_(std::move(engines)),
      registry_([this](WindowKind kind) { return create(kind); },
                [this](std::unique_ptr<RegisteredWindow> window) { retire(std::move(window)); },
                std::move(end_program)) {}

Windows::~Windows() {
  sweep_.disconnect();
}

std::unique_ptr<RegisteredWindow> Windows::create(WindowKind kind) {
  switch (kind) {
    case WindowKind::Form1:
    case WindowKind::Form2:
    case WindowKind::Form4:
      return std::make_unique<browser::BrowserWindow>(kind, engines_(), *this);
    case WindowKind::Form3:
      return std::make_unique<home::SettingsDialog>(*this);
  }
  throw std::invalid_argument("unknown window kind");
}

browser::BrowserWindow& Windows::browser(WindowKind kind) {
  return dynamic_cast<browser::BrowserWindow&>(registry_.obtain(kind));
}

void Windows::show(WindowKind kind) {
  registry_.show(kind);
}

void Windows::close(WindowKind kind) {
  registry_.close(kind);
}

void Windows::retire(std::unique_ptr<RegisteredWindow> window) {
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
