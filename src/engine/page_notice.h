#pragma once

#include <gtkmm/label.h>
#include <gtkmm/revealer.h>

#include <chrono>
#include <string>

namespace brivane::engine {

// A one-line notice laid over the bottom of the page (a download started, where it went). It
// slides in, stays a few seconds and goes by itself; the pointer passes through it to the page.
// A managed widget: the page's overlay owns it.
class PageNotice final : public Gtk::Revealer {
 public:
  static constexpr std::chrono::seconds kShownFor{5};

  PageNotice();

  // Shows `text` in place of whatever the notice said, for another few seconds.
  void show_text(const std::string& text);

 private:
  bool on_shown_long_enough();

  Gtk::Label label_;
  sigc::connection hide_timer_;
};

}  // namespace brivane::engine
