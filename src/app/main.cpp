#include "application.h"
#include "webkit_engine.h"

int main(int argc, char** argv) {
  return brivane::app::run_browser(argc, argv,
                                   [] { return brivane::engine::make_webkit_engines(); });
}
