#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "form_spec.h"
#include "parent_widget.h"
#include "twip_scale.h"

namespace brivane::ui {

// A window's client area built from its control table: every control at its box (twips
// turned into pixels at the display's font resolution, read once when the layout is built),
// drawn only within it, stacked as the table ranks them, and nothing moves when the window is
// resized. The area asks
// for exactly the defined client size and clips whatever lies beyond its allocation, so
// controls placed partly or wholly outside stay out of sight. The controls are managed widgets:
// the layout owns them through the widget tree, and a control is reached by its defined name
// (Text1, Command1) while a window resolves its controls. Screen readers find the controls
// directly in the area: text boxes by the table's names for them, option buttons as radio
// buttons, and neither the holders nor empty labels.
class FormLayout : public ParentWidget {
 public:
  // `page_view` is the managed widget put in place of the Browser control, if the table has one;
  // the layout then owns it too.
  FormLayout(const FormSpec& form, Gtk::Widget* page_view);

  const FormSpec& form() const { return form_; }
  // How the table's twips become this window's pixels.
  const core::TwipScale& scale() const { return scale_; }

  bool has(std::string_view name) const;
  Gtk::Widget& widget(std::string_view name) const;
  Gtk::Entry& entry(std::string_view name) const;
  Gtk::Button& button(std::string_view name) const;
  Gtk::Label& label(std::string_view name) const;
  Gtk::CheckButton& option(std::string_view name) const;

  // The controls that can take the focus, in the table's focus order.
  std::vector<Gtk::Widget*> focus_chain() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural,
                     int& minimum_baseline, int& natural_baseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  struct Placed {
    const ControlSpec* row;
    Gtk::Widget* control;
  };

  Gtk::Widget* make_control(const ControlSpec& row, Gtk::CheckButton*& option_group);
  template <typename T>
  T& typed(std::string_view name) const;

  const FormSpec& form_;
  const core::TwipScale scale_;
  std::vector<Placed> placed_;  // back to front
  std::map<std::string, Gtk::Widget*, std::less<>> by_name_;
};

}  // namespace brivane::ui
