#pragma once

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>

#include <chrono>
#include <map>
#include <string>

namespace brivane::engine {

// Installs, once, the style of what the engine lays over its pages (notices, the find bar,
// the loading line, the link label).
void ensure_page_overlay_style();

// Lines of notice laid over the bottom of the page, one for each download: what happens to it,
// with a button to cancel it while it runs. A saved or cancelled download's line goes by
// itself after a few seconds; a failed one stays until the user closes it, so a later
// download never hides an earlier failure. Only the lines take the pointer; the rest of the
// page stays the page's. A managed widget: the page's overlay owns it.
class PageNotice final : public Gtk::Revealer {
 public:
  static constexpr std::chrono::seconds kShownFor{5};
  // Lines kept at most; the oldest finished ones go first.
  static constexpr std::size_t kMostLines = 5;

  using Key = unsigned long;

  PageNotice();

  // Shows the line of `key` (a new one when it has none) with `text`. A running line offers
  // `cancel`; a line that is done goes after kShownFor unless `stays`.
  void show_running(Key key, const std::string& text, sigc::slot<void()> cancel);
  void show_done(Key key, const std::string& text, bool stays);

 private:
  class Line;

  Line& ensure_line(Key key);
  void remove_line(Key key);
  void remove_line_later(Key key);
  void drop_extra_lines();

  Gtk::Box lines_;
  std::map<Key, Line*> by_key_;
  unsigned long next_order_ = 0;
};

}  // namespace brivane::engine
