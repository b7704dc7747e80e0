#include "application.h"
#include "webkit_engine.h"

int main() {
  return brivane::app::run_browser([] { return brivane::engine::make_webkit_engines(); });
}
