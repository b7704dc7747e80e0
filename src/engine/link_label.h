#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace brivane::engine {

// Where the link under the pointer goes, in a small label at the bottom-left corner of the page;
// when the pointer comes over that corner, the label moves to the bottom-right one so it hides
// nothing the user is looking at. Long addresses are cut in the middle. The label takes no
// pointer. A managed widget: the page's overlay owns it.
class LinkLabel final : public Gtk::Label {
 public:
  LinkLabel();

  // Shows where the link under the pointer goes, as people write it, or nothing when the
  // pointer is over no link.
  void show_hovered(const std::optional<std::string>& link);
  // The pointer is at (x, y) of the page area the label lies over.
  void pointer_at(double x, double y);
  // The pointer left the page area: no link is under it.
  void pointer_left() { show_hovered(std::nullopt); }

 private:
  void place();

  double pointer_x_ = -1;
  double pointer_y_ = -1;
};

}  // namespace brivane::engine
