#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <vector>

#include "page_engine.h"
#include "shell.h"
#include "window_registry.h"

namespace brivane::app {

// The program's windows: creates each kind on first need, gives typed access to them, and
// destroys a closed window once the handler that closed it has returned.
class Windows : public ui::Shell {
 public:
  Windows(engine::EngineFactory engines, std::function<void()> end_program);
  ~Windows() override;

  ui::BrowserWindow& browser(core::WindowKind kind) override;
  void show(core::WindowKind kind) override;
  void close(core::WindowKind kind) override;

  // The live window of `kind`, or nullptr; never creates one.
  core::RegisteredWindow* find(core::WindowKind kind) const { return registry_.find(kind); }

 private:
  std::unique_ptr<core::RegisteredWindow> create(core::WindowKind kind);
  void retire(std::unique_ptr<core::RegisteredWindow> window);

  engine::EngineFactory engines_;
  core::WindowRegistry registry_;
  std::vector<std::unique_ptr<core::RegisteredWindow>> retired_;
  sigc::connection sweep_;
};

}  // namespace brivane::app
