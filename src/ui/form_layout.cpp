#include "form_layout.h"

#include <gtkmm/settings.h>
#include <gtkmm/snapshot.h>

#include <algorithm>
#include <stdexcept>

#include "form_style.h"
#include "picture_face.h"
#include "reader_names.h"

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

// Screen readers hear an empty label as nothing but the toolkit's type name: a label says
// something to them only while it has text.
void hide_from_readers_while_empty(Gtk::Label& label) {
  const auto follow = [&label] {
    engine::set_hidden_from_readers(label, label.get_label().empty());
  };
  follow();
  label.property_label().signal_changed().connect(follow);
}

}  // namespace

FormLayout::FormLayout(const FormSpec& form, Gtk::Widget* page_view)
    : form_(form), scale_(font_resolution_scale(get_display())) {
  set_overflow(Gtk::Overflow::HIDDEN);
  set_name(std::string(form.name));
  // The client area is a plain group to screen readers, holding the controls themselves.
  property_accessible_role() = Gtk::Accessible::Role::GROUP;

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
    // Each control is a child of the area itself, with no container between, so that screen
    // readers find the controls directly in the window.
    control->set_parent(*this);
    placed_.push_back({row, control});
    by_name_.emplace(std::string(row->name), control);
  }

  for (const auto& [control, name] : form.reader_names) {
    engine::set_reader_name(widget(control), to_ustring(name));
  }
  for (const auto holder : form.holders) {
    engine::set_hidden_from_readers(widget(holder), true);
  }
  for (const auto& row : form.controls) {
    if (row.kind == ControlKind::Label &&
        std::ranges::find(form.holders, row.name) == form.holders.end()) {
      hide_from_readers_while_empty(label(row.name));
    }
  }
}

Gtk::Widget* FormLayout::make_control(const ControlSpec& row, Gtk::CheckButton*& option_group) {
  const Glib::ustring text = to_ustring(row.text);
  switch (row.kind) {
    case ControlKind::PictureButton: {
      auto* button = Gtk::make_managed<Gtk::Button>();
      // The button says what its picture shows; the picture itself is nothing more to readers.
      auto* face = Gtk::make_managed<PictureFace>(row.picture, scale_);
      face->property_accessible_role() = Gtk::Accessible::Role::PRESENTATION;
      button->set_child(*face);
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
      // A grouped check button still calls itself a check box to screen readers; its role can
      // be set only before it is first shown to them. Its drawn indicator says nothing more.
      option->property_accessible_role() = Gtk::Accessible::Role::RADIO;
      for (GtkWidget* part = gtk_widget_get_first_child(GTK_WIDGET(option->gobj()));
           part != nullptr; part = gtk_widget_get_next_sibling(part)) {
        if (!GTK_IS_LABEL(part)) {
          gtk_accessible_update_state(GTK_ACCESSIBLE(part), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
        }
      }
      // All option buttons sit directly on the window, so they form one exclusive group.
      if (option_group) {
        option->set_group(*option_group);
      } else {
        option_group = option;
      }
      mark_as_control(*option);
      return option;
    }
    case ControlKind::Image: {
      auto* image = Gtk::make_managed<PictureFace>(row.picture, scale_);
      image->property_accessible_role() = Gtk::Accessible::Role::IMG;
      engine::set_reader_name(*image, to_ustring(picture_text(row.picture)));
      return image;
    }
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

// Every control is given exactly its box, also where its theme minimum is larger, so clicks
// reach it only there; its drawing (a caption taller than the box, a border of a fraction of a
// pixel at a larger font resolution) is cut off at the box's edges. A control shorter than its
// minimum gets the baseline it would have if its minimum were centred on the box, so that its
// text sits in the middle of what can be seen of it.
void FormLayout::size_allocate_vfunc(int, int, int) {
  for (const auto& placed : placed_) {
    const auto box = box_of(scale_, *placed.row);
    int ignored = 0, min_height = 0, baseline = -1;
    placed.control->measure(Gtk::Orientation::HORIZONTAL, -1, ignored, ignored, ignored, ignored);
    placed.control->measure(Gtk::Orientation::VERTICAL, -1, min_height, ignored, baseline, ignored);
    if (baseline >= 0 && min_height > box.height) {
      baseline -= (min_height - box.height) / 2;
    } else {
      baseline = -1;
    }
    placed.control->size_allocate(Gtk::Allocation(box.x, box.y, box.width, box.height), baseline);
  }
}

void FormLayout::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  for (const auto& placed : placed_) {
    const auto box = box_of(scale_, *placed.row);
    snapshot->push_clip(Gdk::Rectangle(box.x, box.y, box.width, box.height));
    snapshot_child(*placed.control, snapshot);
    snapshot->pop();
  }
}

}  // namespace brivane::ui
