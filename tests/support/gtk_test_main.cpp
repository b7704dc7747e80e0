#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include "support/scratch.h"

#ifdef BRIVANE_FORM_STYLE
#include "form_style.h"
#endif

// Window and engine tests run on a real display (with-xvfb.sh gives each its own). The
// program's own HOME and XDG folders come first, before GTK or GLib read them; window tests
// also draw their controls with the program's style.
int main(int argc, char** argv) {
  brivane::testing::isolate_process();
  ::testing::InitGoogleMock(&argc, argv);
  gtk_init();
  Gtk::init_gtkmm_internals();
#ifdef BRIVANE_FORM_STYLE
  brivane::ui::install_form_style();
#endif
  return RUN_ALL_TESTS();
}
