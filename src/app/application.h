#pragma once

#include <functional>
#include <memory>

#include "page_engine.h"

namespace brivane::app {

// Starts the program: sets up the window toolkit, shows the main window (which opens the home
// page) and runs until the last window the user can see is closed. Returns the exit status.
// `make_engines` gives the windows' engine factory once the toolkit is up.
int run_browser(const std::function<std::unique_ptr<engine::EngineFactory>()>& make_engines);

}  // namespace brivane::app
