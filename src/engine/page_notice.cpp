#include "page_notice.h"
#include "reader_names.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

namespace brivane::engine {

// The notice is dark on the page, so it reads over any page colour; the find bar has the
// window's colours. The rules name the widgets' own classes, so they reach no other widget of
// the display.
void ensure_page_overlay_style() {
  [[maybe_unused]] static const bool installed = [] {
    auto style = Gtk::CssProvider::create();
    style->load_from_data(
        ".brivane-page-notice { background-color: rgba(32, 32, 32, 0.85); color: white; "
        "padding: 2px 4px 2px 12px; border-radius: 4px; }"
        ".brivane-page-notice button { color: white; }"
        ".brivane-page-dialog { background-color: @theme_bg_color; padding: 16px; "
        "border-radius: 6px; box-shadow: 0 2px 8px rgba(0, 0, 0, 0.5); }"
        ".brivane-find-bar { background-color: @theme_bg_color; padding: 4px; "
        "border-radius: 4px; box-shadow: 0 1px 3px rgba(0, 0, 0, 0.4); }"
        // Lengths of the line and the link label are in points, which follow the font
        // resolution: the line is 3 pixels at 96 dpi.
        "progressbar.brivane-loading-line > trough,"
        "progressbar.brivane-loading-line > trough > progress { min-height: 2.25pt; margin: 0; "
        "border: none; border-radius: 0; box-shadow: none; }"
        "progressbar.brivane-loading-line > trough { background: none; min-width: 0; }"
        "progressbar.brivane-loading-line > trough > progress { "
        "background-color: @theme_selected_bg_color; }"
        ".brivane-link-label { background-color: @theme_bg_color; color: @theme_fg_color; "
        "border: 0.75pt solid alpha(@theme_fg_color, 0.3); padding: 0.75pt 4.5pt; }");
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
}

// One line: its text and one button, which cancels the download while it runs and closes the
// line afterwards.
class PageNotice::Line final : public Gtk::Box {
 public:
  Line(PageNotice& notice, Key key, unsigned long order)
      : notice_(notice), key_(key), order_(order) {
    add_css_class("brivane-page-notice");
    set_spacing(8);
    text_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    text_.set_xalign(0);
    text_.set_hexpand(true);
    button_.set_icon_name("window-close-symbolic");
    button_.add_css_class("flat");
    button_.signal_clicked().connect(sigc::mem_fun(*this, &Line::on_button_clicked));
    append(text_);
    append(button_);
  }

  void running(const std::string& text, sigc::slot<void()> cancel) {
    text_.set_text(text);
    cancel_ = std::move(cancel);
    done_ = false;
    name_button("中止");
  }

  void done(const std::string& text, bool stays) {
    text_.set_text(text);
    cancel_ = {};
    done_ = true;
    name_button("閉じる");
    hide_timer_.disconnect();
    if (!stays) {
      hide_timer_ =
          Glib::signal_timeout().connect(sigc::mem_fun(*this, &Line::on_shown_long_enough),
                                         std::chrono::milliseconds(kShownFor).count());
    }
  }

  bool is_done() const { return done_; }
  unsigned long order() const { return order_; }

 private:
  void name_button(const Glib::ustring& name) { name_picture_button(button_, name); }

  void on_button_clicked() {
    if (!done_ && cancel_) {
      cancel_();
      return;
    }
    notice_.remove_line_later(key_);
  }

  bool on_shown_long_enough() {
    notice_.remove_line_later(key_);
    return false;
  }

  PageNotice& notice_;
  Key key_;
  unsigned long order_;
  Gtk::Label text_;
  Gtk::Button button_;
  sigc::slot<void()> cancel_;
  bool done_ = false;
  sigc::connection hide_timer_;
};

PageNotice::PageNotice() : lines_(Gtk::Orientation::VERTICAL, 4) {
  ensure_page_overlay_style();
  lines_.set_margin(8);
  set_child(lines_);
  set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
  set_halign(Gtk::Align::START);
  set_valign(Gtk::Align::END);
  set_reveal_child(false);
}

PageNotice::Line& PageNotice::ensure_line(Key key) {
  if (const auto found = by_key_.find(key); found != by_key_.end()) {
    return *found->second;
  }
  auto* line = Gtk::make_managed<Line>(*this, key, next_order_++);
  lines_.append(*line);
  by_key_.emplace(key, line);
  drop_extra_lines();
  set_reveal_child(true);
  return *line;
}

void PageNotice::show_running(Key key, const std::string& text, sigc::slot<void()> cancel) {
  ensure_line(key).running(text, std::move(cancel));
  set_reveal_child(true);
}

void PageNotice::show_done(Key key, const std::string& text, bool stays) {
  ensure_line(key).done(text, stays);
  set_reveal_child(true);
}

void PageNotice::remove_line_later(Key key) {
  // The line's own handler asks for this; the line goes once that handler has returned.
  Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &PageNotice::remove_line), key));
}

void PageNotice::remove_line(Key key) {
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) {
    return;
  }
  Line* line = found->second;
  by_key_.erase(found);
  lines_.remove(*line);
  if (by_key_.empty()) {
    set_reveal_child(false);
  }
}

void PageNotice::drop_extra_lines() {
  while (by_key_.size() > kMostLines) {
    // The oldest line that is done goes; with none done, the oldest of all.
    auto oldest = by_key_.end();
    for (auto it = by_key_.begin(); it != by_key_.end(); ++it) {
      const bool better = oldest == by_key_.end() ||
                          (it->second->is_done() && !oldest->second->is_done()) ||
                          (it->second->is_done() == oldest->second->is_done() &&
                           it->second->order() < oldest->second->order());
      if (better) {
        oldest = it;
      }
    }
    remove_line(oldest->first);
  }
}

}  // namespace brivane::engine
