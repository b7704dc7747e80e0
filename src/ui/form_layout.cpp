#include "form_layout.h"

#include <gtkmm/settings.h>

#include <algorithm>
#include <stdexcept>

#include "form_style.h"
#include "picture_face.h"

namespace brivane::ui {
namespace {

// The font resolution the toolkit draws text at: the desktop's Xft/DPI setting, or the Xft.dpi
// X resource without one.
core::TwipScale font_resolution_scale(const Glib::RefPtr<Gdk::Display>& display) {
  return core::TwipScale::from_font_resolution(
      Gtk::Settings::get_for_display(display)->property_gtk_xft_dpi().get_value());
}

core::PixelBox box_of(const core::TwipScale& scale, const ControlSpec& row) {
  return scale.box(row.left, row.top, row.width, row.height);
}

// Holds one control at exactly its box. A control whose theme minimum is larger than its box
// is given its minimum, centred, and cut off at the box's edges, so neither drawing nor clicks
// reach beyond the box.
class ControlCell : public ParentWidget {
 public:
  ControlCell(Gtk::Widget& child, int width, int height)
      : child_(child), width_(width), height_(height) {
    set_overflow(Gtk::Overflow::HIDDEN);
    child_.set_parent(*this);
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
  }
  void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                     int& minimum_baseline, int& natural_baseline) const override {
    minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
    minimum_baseline = natural_baseline = -1;
  }
  void size_allocate_vfunc(int width, int height, int) override {
    int min_w = 0, nat_w = 0, min_h = 0, nat_h = 0, ignored = 0;
    child_.measure(Gtk::Orientation::HORIZONTAL, -1, min_w, nat_w, ignored, ignored);
    child_.measure(Gtk::Orientation::VERTICAL, -1, min_h, nat_h, ignored, ignored);
    const int w = std::max(width, min_w);
    const int h = std::max(height, min_h);
    child_.size_allocate(Gtk::Allocation((width - w) / 2, (height - h) / 2, w, h), -1);
  }

 private:
  Gtk::Widget& child_;
  int width_, height_;
};

}  // namespace

FormLayout::FormLayout(const FormSpec& form, Gtk::Widget* page_view)
    : form_(form), scale_(font_resolution_scale(get_display())) {
  set_overflow(Gtk::Overflow::HIDDEN);
  set_name(std::string(form.name));

  std::vector<const ControlSpec*> back_to_front;
  for (const auto& row : form.controls) {
    back_to_front.push_back(&row);
  }
  // A later child is drawn on top and takes the click, so the rearmost goes in first.
  std::stable_sort(back_to_front.begin(), back_to_front.end(),
                   [](const ControlSpec* a, const ControlSpec* b) { return a->stack > b->stack; });

  Gtk::CheckButton* option_group = nullptr;
  for (const ControlSpec* row : back_to_front) {
    Gtk::Widget* control = page_view;
    if (row->kind != ControlKind::Browser) {
      control = make_control(*row, option_group);
    } else if (!page_view) {
      throw std::logic_error("a window with a page view needs one to show");
    }
    control->set_name(std::string(row->name));
    apply_font(*control, row->font);
    const auto box = box_of(scale_, *row);
    auto* cell = Gtk::make_managed<ControlCell>(*control, box.width, box.height);
    cell->set_parent(*this);
    placed_.push_back({row, control, cell});
    by_name_.emplace(std::string(row->name), control);
  }
}

Gtk::Widget* FormLayout::make_control(const ControlSpec& row, Gtk::CheckButton*& option_group) {
  const Glib::ustring text = to_ustring(row.text);
  switch (row.kind) {
    case ControlKind::PictureButton: {
      auto* button = Gtk::make_managed<Gtk::Button>();
      button->set_child(*Gtk::make_managed<PictureFace>(row.picture, scale_));
      describe_picture_button(*button, row.picture);
      mark_as_control(*button);
      return button;
    }
    case ControlKind::TextBox: {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      entry->set_text(text);
      mark_as_control(*entry);
      return entry;
    }
    case ControlKind::Label: {
      auto* label = Gtk::make_managed<Gtk::Label>(text);
      label->set_xalign(0);
      label->set_yalign(0);
      mark_as_control(*label);
      return label;
    }
    case ControlKind::OptionButton: {
      auto* option = Gtk::make_managed<Gtk::CheckButton>(text);
      // All option buttons sit directly on the window, so they form one exclusive group.
      if (option_group) {
        option->set_group(*option_group);
      } else {
        option_group = option;
      }
      mark_as_control(*option);
      return option;
    }
    case ControlKind::Image:
      return Gtk::make_managed<PictureFace>(row.picture, scale_);
    case ControlKind::Browser:
      break;
  }
  throw std::logic_error("unknown control kind");
}

bool FormLayout::has(std::string_view name) const {
  return by_name_.contains(name);
}

Gtk::Widget& FormLayout::widget(std::string_view name) const {
  const auto found = by_name_.find(name);
  if (found == by_name_.end()) {
    throw std::out_of_range("no control named " + std::string(name));
  }
  return *found->second;
}

template <typename T>
T& FormLayout::typed(std::string_view name) const {
  auto* control = dynamic_cast<T*>(&widget(name));
  if (!control) {
    throw std::logic_error(std::string(name) + " is not of the expected kind");
  }
  return *control;
}

Gtk::Entry& FormLayout::entry(std::string_view name) const {
  return typed<Gtk::Entry>(name);
}
Gtk::Button& FormLayout::button(std::string_view name) const {
  return typed<Gtk::Button>(name);
}
Gtk::Label& FormLayout::label(std::string_view name) const {
  return typed<Gtk::Label>(name);
}
Gtk::CheckButton& FormLayout::option(std::string_view name) const {
  return typed<Gtk::CheckButton>(name);
}

std::vector<Gtk::Widget*> FormLayout::focus_chain() const {
  std::vector<const Placed*> focusable;
  for (const auto& placed : placed_) {
    const auto kind = placed.row->kind;
    if (placed.row->tab != kNoFocus && kind != ControlKind::Label && kind != ControlKind::Image) {
      focusable.push_back(&placed);
    }
  }
  std::sort(focusable.begin(), focusable.end(),
            [](const Placed* a, const Placed* b) { return a->row->tab < b->row->tab; });
  std::vector<Gtk::Widget*> chain;
  for (const Placed* placed : focusable) {
    chain.push_back(placed->control);
  }
  return chain;
}

Gtk::SizeRequestMode FormLayout::get_request_mode_vfunc() const {
  return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void FormLayout::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                               int& minimum_baseline, int& natural_baseline) const {
  // The user may make the window smaller than defined; it opens at the defined size.
  minimum = 0;
  natural = scale_.pixels(orientation == Gtk::Orientation::HORIZONTAL ? form_.client_width
                                                                      : form_.client_height);
  minimum_baseline = natural_baseline = -1;
}

void FormLayout::size_allocate_vfunc(int, int, int) {
  for (const auto& placed : placed_) {
    const auto box = box_of(scale_, *placed.row);
    int ignored = 0;
    placed.cell->measure(Gtk::Orientation::HORIZONTAL, -1, ignored, ignored, ignored, ignored);
    placed.cell->size_allocate(Gtk::Allocation(box.x, box.y, box.width, box.height), -1);
  }
}

}  // namespace brivane::ui
