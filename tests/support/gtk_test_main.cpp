#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include "form_style.h"

// Window tests run on a real display (the private Xvfb of the test runner).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gtk_init();
  Gtk::init_gtkmm_internals();
  brivane::ui::install_form_style();
  return RUN_ALL_TESTS();
}
