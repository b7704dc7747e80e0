#include "page_notice.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>

namespace brivane::engine {
namespace {

// Dark on the page, so it reads over any page colour. The rule names the notice's own class, so
// it reaches no other widget of the display.
void ensure_notice_style() {
  [[maybe_unused]] static const bool installed = [] {
    auto style = Gtk::CssProvider::create();
    style->load_from_data(
        "label.brivane-page-notice { background-color: rgba(32, 32, 32, 0.85); color: white; "
        "padding: 6px 12px; border-radius: 4px; }");
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
}

}  // namespace

PageNotice::PageNotice() {
  ensure_notice_style();
  label_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label_.set_xalign(0);
  label_.set_margin(8);
  label_.add_css_class("brivane-page-notice");
  set_child(label_);
  set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
  set_halign(Gtk::Align::START);
  set_valign(Gtk::Align::END);
  set_can_target(false);
  set_reveal_child(false);
}

void PageNotice::show_text(const std::string& text) {
  label_.set_text(text);
  set_reveal_child(true);
  hide_timer_.disconnect();
  // Bound to this trackable widget, so the timer goes with the notice.
  hide_timer_ =
      Glib::signal_timeout().connect(sigc::mem_fun(*this, &PageNotice::on_shown_long_enough),
                                     std::chrono::milliseconds(kShownFor).count());
}

bool PageNotice::on_shown_long_enough() {
  set_reveal_child(false);
  return false;
}

}  // namespace brivane::engine
