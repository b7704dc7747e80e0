#pragma once

#include <gtkmm/progressbar.h>

namespace brivane::engine {

// A thin line along the top edge of the page showing how far the page has loaded. It shows only
// while a page loads and takes no pointer, so the page under it stays the page's. A managed
// widget: the page's overlay owns it.
class LoadingLine final : public Gtk::ProgressBar {
 public:
  LoadingLine();

  // The page is loading and `progress` (0 to 1) of it has arrived, as the engine estimates it.
  void show_progress(double progress);
  // The page is no longer loading.
  void hide() { set_visible(false); }
};

}  // namespace brivane::engine
