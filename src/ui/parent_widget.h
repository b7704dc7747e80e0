#pragma once

#include <gtkmm/widget.h>

namespace brivane::ui {

// A widget that places children of its own (with set_parent). It lets go of them when it is
// destroyed: as a managed widget the toolkit destroys it before its C++ part goes, and GTK
// requires a widget's children to be gone by then.
class ParentWidget : public Gtk::Widget {
 public:
  ParentWidget() {
    signal_destroy().connect(sigc::mem_fun(*this, &ParentWidget::release_children));
  }
  ~ParentWidget() override { release_children(); }

 private:
  // A managed widget's toolkit part is gone by the time its C++ part is destroyed.
  void release_children() {
    if (gobj() == nullptr) {
      return;
    }
    while (Gtk::Widget* child = get_first_child()) {
      child->unparent();
    }
  }
};

}  // namespace brivane::ui
