#include "application.h"
#include "japanese_pages.h"
#include "webkit_engines.h"

int main(int argc, char** argv) {
  // Before GTK and its threads: it sets the environment of the page processes.
  brivane::engine::offer_face_stand_ins();
  return brivane::app::run_browser(argc, argv,
                                   [] { return brivane::engine::make_webkit_engines(); });
}
