#pragma once

#include "page_engine.h"

namespace brivane::app {

// Starts the program: sets up the window toolkit, shows the main window (which opens the home
// page) and runs until the last window the user can see is closed. Returns the exit status.
int run_browser(engine::EngineFactory engines);

}  // namespace brivane::app
