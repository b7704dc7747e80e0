#include "app/application.h"
#include "browser/webkit_engine.h"

int main() {
  return brivane::app::run_browser(brivane::browser::make_webkit_engine);
}
