#include "page_notice.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>

namespace brivane::engine {

PageNotice::PageNotice()
    : revealer_(Gtk::make_managed<Gtk::Revealer>()), label_(Gtk::make_managed<Gtk::Label>()) {
  label_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_->set_xalign(0);
  // Dark on the page, so it reads over any page colour.
  auto style = Gtk::CssProvider::create();
  style->load_from_data(
      "label { background-color: rgba(32, 32, 32, 0.85); color: white; padding: 6px 12px; "
      "border-radius: 4px; }");
  label_->get_style_context()->add_provider(style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  label_->set_margin(8);
  revealer_->set_child(*label_);
  revealer_->set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
  revealer_->set_halign(Gtk::Align::START);
  revealer_->set_valign(Gtk::Align::END);
  revealer_->set_can_target(false);
  revealer_->set_reveal_child(false);
}

PageNotice::~PageNotice() {
  hide_timer_.disconnect();
}

void PageNotice::show(const std::string& text) {
  label_->set_text(text);
  revealer_->set_reveal_child(true);
  hide_timer_.disconnect();
  hide_timer_ = Glib::signal_timeout().connect(
      [this] {
        revealer_->set_reveal_child(false);
        return false;
      },
      std::chrono::milliseconds(kShownFor).count());
}

}  // namespace brivane::engine
