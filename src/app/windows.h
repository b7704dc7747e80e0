#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "app/window_registry.h"
#include "browser/engine.h"

namespace brivane::app {

// The program's windows: creates each kind on first need, gives typed access to them, and
// destroys a closed window once the handler that closed it has returned.
class Windows : public Shell {
 public:
  Windows(browser::EngineFactory engines, std::function<void()> end_program);
  ~Windows() override;

  browser::BrowserWindow& browser(WindowKind kind) override;
  void show(WindowKind kind) override;
  void close(WindowKind kind) override;

  // The live window of `kind`, or nullptr; never creates one.
  RegisteredWindow* find(WindowKind kind) const { return registry_.find(kind); }

 private:
  std::unique_ptr<RegisteredWindow> create(WindowKind kind);
  void retire(std::unique_ptr<RegisteredWindow> window);

  browser::EngineFactory engines_;
  WindowRegistry registry_;
  std::vector<std::unique_ptr<RegisteredWindow>> retired_;
  sigc::connection sweep_;
};

}  // namespace brivane::app
