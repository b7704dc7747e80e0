/*
 * Checks each form window's geometry and keyboard focus against its form table. Checked are the
 * client-area sizes, each control's pixel box, where text sits in the text boxes, which control
 * the pointer reaches where boxes overlap or a control is hidden, and the Tab order. table_box
 * turns a table row into pixels, and the toolkit's computed widget bounds or its pick results are
 * compared with that box. Every test first gets its window through shown(kind), so the window is
 * built before it is measured. The focus test drives the window's capture-phase key controller
 * directly and falls back to the toolkit's own focus movement when the controller leaves Tab
 * unhandled.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/eventcontrollerkey.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form_spec.h"
#include "support/main_loop.h"
#include "support/window_test.h"
#include "support/x_screen.h"

namespace brivane {
namespace {

using core::WindowKind;
using ui::ControlKind;
using ui::ControlSpec;
using ui::to_pixels;

// The window kinds that the geometry and overlap tests loop over; the other tables below list
// their own subsets.
constexpr WindowKind kAllKinds[] = {WindowKind::Main, WindowKind::Results, WindowKind::HomeSettings,
                                    WindowKind::Translation};

using LayoutTest = testing::WindowTest;

// Passes each of the row's left, top, width and height through to_pixels, giving the box in
// client-area coordinates that the row's control must fill.
Gdk::Rectangle table_box(const ControlSpec& row) {
  return {to_pixels(row.left), to_pixels(row.top), to_pixels(row.width), to_pixels(row.height)};
}

// Asks the toolkit for the widget's bounds relative to the layout. Each float is truncated toward
// zero, so 12.7 becomes 12. A failed computation is recorded as a non-fatal expectation failure.
Gdk::Rectangle bounds_in(Gtk::Widget& widget, Gtk::Widget& layout) {
  graphene_rect_t rect;
  EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), layout.gobj(), &rect));
  return {static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
          static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)};
}

// Formats a rectangle as "x,y WxH", for example "8,40 100x21", so that one mismatch message shows
// all four numbers of both rectangles.
std::string describe(const Gdk::Rectangle& r) {
  return std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) + " " +
         std::to_string(r.get_width()) + "x" + std::to_string(r.get_height());
}

// The window's own width and height must equal the listed client-area sizes, and every window kind
// carries the same title.
TEST_F(LayoutTest, ClientAreasHaveTheirDefinedSizes) {
  const struct {
    WindowKind kind;
    int width, height;
  } sizes[] = {{WindowKind::Main, 1016, 713},
               {WindowKind::Results, 1016, 724},
               {WindowKind::HomeSettings, 450, 327},
               {WindowKind::Translation, 1016, 720}};
  for (const auto& [kind, width, height] : sizes) {
    auto& window = shown(kind);
    EXPECT_EQ(window.get_width(), width) << core::window_kind_name(kind);
    EXPECT_EQ(window.get_height(), height) << core::window_kind_name(kind);
    EXPECT_EQ(window.get_title(), "Brivane-Web");
  }
}

// For every row of each window's table, the named widget must be a direct child of the layout, and
// its computed bounds must equal the row's pixel box exactly.
TEST_F(LayoutTest, EveryControlOccupiesExactlyItsTableBox) {
  for (WindowKind kind : kAllKinds) {
    auto& window = shown(kind);
    auto& layout = window.controls();
    for (const auto& row : layout.form().controls) {
      auto& control = layout.widget(row.name);
      // Every control lies directly in the area and is given exactly its box, also an option
      // button or a label whose text is taller than its box.
      EXPECT_EQ(control.get_parent(), &layout) << core::window_kind_name(kind) << " " << row.name;
      EXPECT_EQ(describe(bounds_in(control, layout)), describe(table_box(row)))
          << core::window_kind_name(kind) << " " << row.name;
    }
  }
}

// A text box is shorter than the toolkit's least height for its font: its text must still sit in
// the middle of the box, not against its top edge.
TEST_F(LayoutTest, TheTextOfEveryTextBoxSitsInTheMiddleOfItsBox) {
  auto& window = shown(WindowKind::Main);
  // Two frames are run so the window has been laid out and drawn before any text is set and
  // sampled. The assertion stops the test if the frames cannot run.
  ASSERT_TRUE(testing::run_frames(window, 2));
  auto& layout = window.controls();
  // The text mixes a letter with a descender, a capital and wide glyphs, so its ink spans the
  // line's full height.
  for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text7"}) {
    const Gdk::Rectangle box = table_box(*layout.form().find(name));
    layout.entry(name).set_text("Hg日本");
    ASSERT_TRUE(testing::run_frames(window, 2));
    // Rows holding the text's ink: dark pixels away from the box's border.
    const auto pixels = testing::pixels_on_screen(window, box);
    int first = -1, last = -1;
    // Two rows at the top and bottom and three columns at each side are skipped, so the box's own
    // frame is not counted as ink.
    for (int y = 2; y < box.get_height() - 2; ++y) {
      for (int x = 3; x < box.get_width() - 3; ++x) {
        const std::uint32_t pixel = pixels[y * box.get_width() + x];
        // A pixel counts as ink when its red, green and blue bytes sum to less than 3 × 96 = 288;
        // the top byte is ignored. first keeps the first dark row found, and last keeps the
        // latest.
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 96) {
          first = first < 0 ? y : first;
          last = y;
        }
      }
    }
    // If no row has ink, the text was not drawn, and centring cannot be judged.
    ASSERT_GE(first, 0) << name << " shows no text";
    // The ink of a line need not be centred on its font's height; the address box's larger font
    // has it two pixels low.
    const double ink_middle = (first + last) / 2.0;
    // Compares the middle of the ink rows with the box's middle row. For a box 21 pixels high that
    // middle is (21 − 1) / 2 = 10. Ink from row 7 to row 15 gives 11, which is within the
    // two-pixel tolerance.
    EXPECT_NEAR(ink_middle, (box.get_height() - 1) / 2.0, 2.0)
        << name << ": text from row " << first << " to " << last << " of " << box.get_height();
  }
}

// For every pair of controls whose boxes share some area and whose stack values differ, the
// pointer at the middle of the shared area must reach the control with the lower stack value, or a
// widget inside it.
TEST_F(LayoutTest, WhereControlsOverlapTheFrontOneTakesTheClick) {
  for (WindowKind kind : kAllKinds) {
    auto& window = shown(kind);
    auto& layout = window.controls();
    const auto& controls = layout.form().controls;
    int overlaps = 0;
    for (const auto& a : controls) {
      for (const auto& b : controls) {
        // Comparing the rows' addresses visits each unordered pair once and never pairs a row with
        // itself.
        if (&a >= &b) {
          continue;
        }
        Gdk::Rectangle shared = table_box(a);
        bool overlapping = false;
        // Narrows shared to the intersection of both boxes. Boxes that only touch along an edge
        // leave no area and are skipped below, as are pairs with equal stack values, which have no
        // defined front.
        shared.intersect(table_box(b), overlapping);
        if (!overlapping || shared.get_width() <= 0 || shared.get_height() <= 0 ||
            a.stack == b.stack) {
          continue;
        }
        // The lower stack value is in front: for stacks 2 and 5, the row with 2 must take the
        // click.
        const ControlSpec& front = a.stack < b.stack ? a : b;
        // For a shared area at 100,40 of size 30x10, the point picked is 115,45.
        const int x = shared.get_x() + shared.get_width() / 2;
        const int y = shared.get_y() + shared.get_height() / 2;
        auto* picked = layout.pick(x, y);
        auto& expected = layout.widget(front.name);
        // A picked widget that lies inside the expected control also counts as that control.
        EXPECT_TRUE(picked && (picked == &expected || picked->is_ancestor(expected)))
            << core::window_kind_name(kind) << ": " << a.name << " and " << b.name << " at " << x
            << "," << y << " should go to " << front.name << ", went to "
            << (picked ? picked->get_name() : "nothing");
        ++overlaps;
      }
    }
    // The settings window may have no overlaps at all. The other windows must have more than ten,
    // so the check cannot pass by finding no overlapping pairs.
    if (kind != WindowKind::HomeSettings) {
      EXPECT_GT(overlaps, 10) << "the browser windows' controls overlap in many places";
    }
  }
}

// Pins which of two named overlapping controls must be in front in each window. This catches a
// changed stack value that the general overlap test would still accept as consistent.
TEST_F(LayoutTest, TheOverlapsOfEachWindowPutTheRightControlInFront) {
  struct Overlap {
    WindowKind kind;
    const char* a;
    const char* b;
    const char* front;
  };
  const Overlap overlaps[] = {
      {WindowKind::Main, "Command1", "Command4", "Command4"},
      {WindowKind::Main, "Command4", "Command6", "Command6"},
      {WindowKind::Main, "Command6", "Command5", "Command6"},
      {WindowKind::Main, "Command5", "Command2", "Command5"},
      {WindowKind::Main, "Label1", "Text1", "Text1"},
      {WindowKind::Main, "Text1", "Command3", "Command3"},
      {WindowKind::Main, "Command7", "Text2", "Text2"},
      {WindowKind::Main, "Option1", "Option2", "Option2"},
      {WindowKind::Main, "Option2", "Option6", "Option6"},
      {WindowKind::Main, "Option6", "Command12", "Option6"},
      {WindowKind::Main, "Option3", "Option4", "Option4"},
      {WindowKind::Main, "Option4", "Option5", "Option5"},
      {WindowKind::Results, "Command1", "Command4", "Command1"},
      {WindowKind::Results, "Command4", "Command6", "Command4"},
      {WindowKind::Results, "Command6", "Command5", "Command5"},
      {WindowKind::Results, "Command5", "Command2", "Command2"},
      {WindowKind::Results, "Command1", "Command8", "Command1"},
      {WindowKind::Results, "Label1", "Text1", "Text1"},
      {WindowKind::Results, "Text1", "Command3", "Text1"},
      {WindowKind::Results, "Text5", "Option1", "Text5"},
      {WindowKind::Results, "Option1", "Option2", "Option1"},
      {WindowKind::Results, "Option2", "Option6", "Option6"},
      {WindowKind::Results, "Option6", "Command12", "Option6"},
      {WindowKind::Results, "Option3", "Option4", "Option3"},
      {WindowKind::Results, "Option4", "Option5", "Option4"},
      {WindowKind::Translation, "Command1", "Command4", "Command1"},
      {WindowKind::Translation, "Command4", "Command6", "Command4"},
      {WindowKind::Translation, "Command6", "Command5", "Command5"},
      {WindowKind::Translation, "Command5", "Command2", "Command2"},
      {WindowKind::Translation, "Option1", "Option2", "Option1"},
      {WindowKind::Translation, "Option2", "Option6", "Option6"},
      {WindowKind::Translation, "Option6", "Command12", "Option6"},
      {WindowKind::Translation, "Option3", "Option4", "Option4"},
      {WindowKind::Translation, "Option4", "Option5", "Option5"},
  };
  // Each listed pair must really overlap in the table, or the test stops before picking.
  for (const auto& [kind, a, b, front] : overlaps) {
    auto& layout = shown(kind).controls();
    Gdk::Rectangle shared = table_box(*layout.form().find(a));
    bool overlapping = false;
    shared.intersect(table_box(*layout.form().find(b)), overlapping);
    ASSERT_TRUE(overlapping) << a << " and " << b << " on " << core::window_kind_name(kind);
    auto* picked = layout.pick(shared.get_x() + shared.get_width() / 2,
                               shared.get_y() + shared.get_height() / 2);
    auto& expected = layout.widget(front);
    EXPECT_TRUE(picked && (picked == &expected || picked->is_ancestor(expected)))
        << a << " and " << b << " on " << core::window_kind_name(kind) << ": " << front
        << " should be in front";
  }
}

// A holder control hidden behind another one must pass the pointer to the listed cover at three
// points of its box. When the cover is nullptr, the pointer must reach nothing, because the holder
// lies outside the client area.
TEST_F(LayoutTest, HiddenHoldersCannotBeSeenOrClicked) {
  struct Holder {
    WindowKind kind;
    const char* holder;
    const char* cover;  // nullptr: lies outside the client area
  };
  const Holder holders[] = {
      {WindowKind::Main, "Label2", "Text5"},
      {WindowKind::Main, "Label3", "Command12"},
      {WindowKind::Main, "Label5", "Text7"},
      {WindowKind::Main, "Text6", "Command13"},
      {WindowKind::Results, "Label2", "Command12"},
      {WindowKind::Results, "Label3", "Command12"},
      {WindowKind::Results, "Label5", "Text7"},
      {WindowKind::Results, "Text6", nullptr},
      {WindowKind::Translation, "Label2", "Command12"},
      {WindowKind::Translation, "Label3", "Command12"},
      {WindowKind::Translation, "Label5", "Text7"},
      {WindowKind::Translation, "Text1", nullptr},
  };
  for (const auto& [kind, holder, cover] : holders) {
    auto& window = shown(kind);
    auto& layout = window.controls();
    const auto box = table_box(*layout.form().find(holder));
    // For a box of 80x20 the offsets are (1,1), (40,10) and (78,18): near the top-left corner, at
    // the middle and near the bottom-right corner.
    for (const auto& [dx, dy] :
         {std::pair{1, 1}, std::pair{box.get_width() / 2, box.get_height() / 2},
          std::pair{box.get_width() - 2, box.get_height() - 2}}) {
      auto* picked = layout.pick(box.get_x() + dx, box.get_y() + dy);
      if (cover) {
        auto& expected = layout.widget(cover);
        EXPECT_TRUE(picked && (picked == &expected || picked->is_ancestor(expected)))
            << holder << " on " << core::window_kind_name(kind) << " is not behind " << cover;
      } else {
        EXPECT_EQ(picked, nullptr) << holder << " on " << core::window_kind_name(kind)
                                   << " should lie outside the client area";
      }
    }
  }
}

// Emits key-pressed on the first capture-phase key controller found on the window. Forward sends
// Tab; backward sends ISO_Left_Tab with Shift, as a real Shift+Tab arrives. Returns false when no
// such controller exists, so the caller's assertion fails.
bool press_tab(Gtk::Window& window, bool backwards) {
  auto controllers = window.observe_controllers();
  for (guint i = 0; i < controllers->get_n_items(); ++i) {
    auto keys = std::dynamic_pointer_cast<Gtk::EventControllerKey>(controllers->get_object(i));
    if (keys && keys->get_propagation_phase() == Gtk::PropagationPhase::CAPTURE) {
      gboolean handled = FALSE;
      g_signal_emit_by_name(keys->gobj(), "key-pressed",
                            backwards ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab, 0u,
                            backwards ? GDK_SHIFT_MASK : 0, &handled);
      // A Tab the window leaves to the page, which (a recording engine's page) does not use
      // it, moves the focus the toolkit's way.
      if (!handled) {
        // move-focus with a tab direction makes the toolkit move the focus to the next or previous
        // widget in its own focus chain.
        g_signal_emit_by_name(window.gobj(), "move-focus",
                              backwards ? GTK_DIR_TAB_BACKWARD : GTK_DIR_TAB_FORWARD);
      }
      // Returns true whether or not the controller handled the key.
      return true;
    }
  }
  return false;
}

// Returns the name of the table row whose widget has the focus or contains the focused widget,
// checking rows in table order. Returns "outside the controls" for a focus anywhere else, and
// "nothing" when no widget has the focus.
std::string focused_control(ui::FormWindow& window) {
  auto* focus = window.get_focus();
  for (const auto& row : window.controls().form().controls) {
    auto& control = window.controls().widget(row.name);
    if (focus && (focus == &control || focus->is_ancestor(control))) {
      return std::string(row.name);
    }
  }
  return focus ? "outside the controls" : "nothing";
}

// Each window must start with the focus on the first listed control. Each Tab must move to the
// next entry, Tab past the last entry must wrap to the first, and Shift+Tab from there must go to
// the last. Taking the focus must not activate any of the checked options.
TEST_F(LayoutTest, TabWalksEachWindowsFocusOrderAndShiftTabWalksItBack) {
  // Each list is one full cycle of the window's focus order, and its length sets the number of Tab
  // presses.
  const std::map<WindowKind, std::vector<std::string>> orders{
      {WindowKind::Main,
       {"WebBrowser1", "Command1",  "Command2", "Text1",     "Command3", "Command4", "Command5",
        "Command6",    "Command7",  "Command8", "Text2",     "Command9", "Text3",    "Command10",
        "Text4",       "Command11", "Text5",    "Command12", "Option1",  "Option2",  "Text6",
        "Text7",       "Command13", "Option3",  "Option4",   "Option5",  "Option6"}},
      {WindowKind::Results,
       {"Option2",  "Option1",  "Command12", "Text5",     "Command11", "Text4",       "Command10",
        "Text3",    "Command9", "Text2",     "Command8",  "Command7",  "Command6",    "Command5",
        "Command4", "Command3", "Text1",     "Command2",  "Command1",  "WebBrowser1", "Text6",
        "Option5",  "Option4",  "Option3",   "Command13", "Text7",     "Option6"}},
      {WindowKind::HomeSettings, {"Text1", "Option1", "Option2", "Option3", "Option5", "Command1"}},
      {WindowKind::Translation,
       {"Option2",  "Option1",  "Command12", "Text5",    "Command11",   "Text4",    "Command10",
        "Text3",    "Command9", "Text2",     "Command8", "Command7",    "Command6", "Command5",
        "Command4", "Text1",    "Command2",  "Command1", "WebBrowser1", "Text7",    "Command13",
        "Option3",  "Option4",  "Option5",   "Option6"}},
  };
  for (const auto& [kind, order] : orders) {
    auto& window = shown(kind);
    EXPECT_EQ(focused_control(window), order.front())
        << "first focus of " << core::window_kind_name(kind);
    // Records the starting focus, then one entry per Tab. A list of 27 controls therefore takes 26
    // presses and can be compared with walked as a whole.
    std::vector<std::string> walked{focused_control(window)};
    for (std::size_t i = 1; i < order.size(); ++i) {
      ASSERT_TRUE(press_tab(window, false));
      walked.push_back(focused_control(window));
    }
    EXPECT_EQ(walked, order) << core::window_kind_name(kind);
    // After the full walk the focus is on the last entry, so one more Tab must bring it back to
    // the first.
    ASSERT_TRUE(press_tab(window, false));
    EXPECT_EQ(focused_control(window), order.front()) << "Tab wraps around";
    ASSERT_TRUE(press_tab(window, true));
    EXPECT_EQ(focused_control(window), order.back()) << "Shift+Tab goes back";
    // Only these four options are checked, in every window kind, so each name must exist in every
    // window's table.
    for (const char* option : {"Option1", "Option2", "Option3", "Option5"}) {
      EXPECT_FALSE(window.controls().option(option).get_active())
          << "taking the focus selects no option on " << core::window_kind_name(kind);
    }
  }
}

}  // namespace
}  // namespace brivane
