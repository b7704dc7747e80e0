#pragma once

#include <functional>
#include <memory>

#include "page_engine.h"

namespace brivane::app {

// Starts the program with its command line: answers --help and --version (and options it does
// not know) without a window; otherwise sets up the window toolkit, shows the main window
// (which opens the first address given, or the home page) and runs until the last window the
// user can see is closed. Returns the exit status. `make_engines` gives the windows' engine
// factory once the toolkit is up.
int run_browser(int argc, char** argv,
                const std::function<std::unique_ptr<engine::EngineFactory>()>& make_engines);

}  // namespace brivane::app
