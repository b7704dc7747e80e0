/*
 * Builds the loading line hidden at the top, out of pointer and focus; each progress report sets
 * its fraction and shows it.
 */
#include "loading_line.h"

#include "page_notice.h"
#include "reader_names.h"

namespace brivane::engine {

LoadingLine::LoadingLine() {
  ensure_page_overlay_style();
  add_css_class("brivane-loading-line");
  set_valign(Gtk::Align::START);
  set_can_target(false);
  set_can_focus(false);
  set_visible(false);
  set_reader_name(*this, "読み込み中");
}

void LoadingLine::show_progress(double progress) {
  set_fraction(progress);
  set_visible(true);
}

}  // namespace brivane::engine
