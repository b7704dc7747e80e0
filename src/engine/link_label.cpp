#include "link_label.h"

#include <algorithm>

#include "page_notice.h"
#include "readable_address.h"

namespace brivane::engine {
namespace {

// The label is cut to this many characters at most, about half a page at the usual sizes.
constexpr int kWidestInChars = 70;

}  // namespace

LinkLabel::LinkLabel() {
  ensure_page_overlay_style();
  add_css_class("brivane-link-label");
  set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  set_max_width_chars(kWidestInChars);
  set_single_line_mode(true);
  set_xalign(0);
  set_halign(Gtk::Align::START);
  set_valign(Gtk::Align::END);
  set_can_target(false);
  set_visible(false);
}

void LinkLabel::show_hovered(const std::optional<std::string>& link) {
  const std::string shown = link ? core::readable_address(*link) : "";
  set_text(shown);
  set_visible(!shown.empty());
  place();
}

void LinkLabel::pointer_at(double x, double y) {
  pointer_x_ = x;
  pointer_y_ = y;
  place();
}

// The label leaves its corner for the right one while the pointer is where it is, or would be,
// at the left. Its size there depends on its text, so it is placed anew for each link too.
void LinkLabel::place() {
  const Gtk::Widget* area = get_parent();
  if (!get_visible() || area == nullptr) {
    return;
  }
  int minimum = 0;
  int natural = 0;
  int baseline = 0;
  int ignored = 0;
  measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, ignored);
  const int width = std::min(natural, area->get_width());
  measure(Gtk::Orientation::VERTICAL, width, minimum, natural, baseline, ignored);
  const bool over_left_corner =
      pointer_x_ >= 0 && pointer_x_ <= width && pointer_y_ >= area->get_height() - natural;
  set_halign(over_left_corner ? Gtk::Align::END : Gtk::Align::START);
}

}  // namespace brivane::engine
