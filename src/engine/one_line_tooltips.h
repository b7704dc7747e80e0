#pragma once

#include <gtkmm/label.h>
#include <gtkmm/tooltip.h>
#include <gtkmm/widget.h>

#include <algorithm>

namespace brivane::engine {

// A tooltip wraps past this many columns: forty Japanese characters, which take two columns
// each, or eighty Latin ones.
inline constexpr int kTooltipWidestInColumns = 80;

// The columns `text` takes on one line: two for each wide (East Asian) character, one for the
// others. A label's width in characters counts Latin ones.
inline int columns_of(const Glib::ustring& text) {
  int columns = 0;
  for (const gunichar c : text) {
    columns += g_unichar_iswide(c) ? 2 : 1;
  }
  return columns;
}

// A tooltip's label for `text`, as wide as the text up to kTooltipWidestInColumns, so that it
// wraps only past that. Managed: the tooltip it is given to owns it.
inline Gtk::Label& one_line_tooltip_label(const Glib::ustring& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_wrap(true);
  label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label->set_max_width_chars(kTooltipWidestInColumns);
  label->set_width_chars(std::min(columns_of(text), kTooltipWidestInColumns));
  label->set_xalign(0);
  return *label;
}

// Shows `widget`'s tooltip text on one line, wrapped only past kTooltipWidestInColumns. The
// toolkit's own tooltip wraps Japanese after a character or two ("戻 / る"), as Japanese can break
// between any two characters and its label asks for no width. Once per widget; the text may change
// afterwards. Header-only: the windows use it for their buttons without the engine's library.
inline void show_tooltip_on_one_line(Gtk::Widget& widget) {
  // Marks a widget whose tooltips are shown so already.
  static constexpr char kShownOnOneLine[] = "brivane-one-line-tooltip";
  if (widget.get_data(kShownOnOneLine) != nullptr) {
    return;
  }
  widget.set_data(kShownOnOneLine, &widget);
  widget.signal_query_tooltip().connect(
      [&widget](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        const Glib::ustring text = widget.get_tooltip_text();
        if (text.empty()) {
          return false;
        }
        tooltip->set_custom(one_line_tooltip_label(text));
        return true;
      },
      false);
}

}  // namespace brivane::engine
