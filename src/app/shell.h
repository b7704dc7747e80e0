#pragma once

#include "app/window_kind.h"

namespace brivane::browser {
class BrowserWindow;
}
namespace brivane::home {
class SettingsDialog;
}

namespace brivane::app {

// How one window reaches another: every access obtains the target first, creating it hidden
// (and running its load step) when it is not open.
class Shell {
 public:
  virtual ~Shell() = default;

  // Obtains the browser window of `kind` (Form1, Form2 or Form4).
  virtual browser::BrowserWindow& browser(WindowKind kind) = 0;
  // Obtains the window of `kind`, makes it visible and brings it to the front.
  virtual void show(WindowKind kind) = 0;
  // Destroys the window of `kind` with everything it holds.
  virtual void close(WindowKind kind) = 0;
};

}  // namespace brivane::app
