#pragma once

#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <sigc++/connection.h>

#include <chrono>
#include <string>

namespace brivane::engine {

// A one-line notice laid over the bottom of the page (a download started, where it went). It
// slides in, stays a few seconds and goes by itself; the pointer passes through it to the page.
class PageNotice {
 public:
  static constexpr std::chrono::seconds kShownFor{5};

  PageNotice();
  ~PageNotice();

  PageNotice(const PageNotice&) = delete;
  PageNotice& operator=(const PageNotice&) = delete;

  // The notice's widget, to be put over the page; the page's overlay owns it.
  Gtk::Widget& widget() { return *revealer_; }

  // Shows `text` in place of whatever the notice said, for another few seconds.
  void show(const std::string& text);

 private:
  Gtk::Revealer* revealer_;
  Gtk::Label* label_;
  sigc::connection hide_timer_;
};

}  // namespace brivane::engine
