#pragma once

#include <string>

#include "window_kind.h"

namespace brivane::ui {
class BrowserWindow;
}
namespace brivane::ui {
class SettingsDialog;
}

namespace brivane::ui {

// How one window reaches another: every access obtains the target first, creating it hidden
// (and running its load step) when it is not open.
class Shell {
 public:
  virtual ~Shell() = default;

  // Obtains the browser window of `kind` (main, results or translation).
  virtual BrowserWindow& browser(core::WindowKind kind) = 0;
  // Obtains the window of `kind`, makes it visible and brings it to the front.
  virtual void show(core::WindowKind kind) = 0;
  // The user is about to need the window of `kind` to load `address`: it is made ready, hidden,
  // with its page engine prepared (Engine::prepare_for), and nothing on screen changes.
  virtual void prepare(core::WindowKind kind, const std::string& address) = 0;
  // Destroys the window of `kind` with everything it holds.
  virtual void close(core::WindowKind kind) = 0;
};

}  // namespace brivane::ui
