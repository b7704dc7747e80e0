// The look of the windows' controls: the keyboard focus shows as a ring that changes no box, and
// the program's style sheet reaches only the windows' own controls. Keys are pressed on the
// test's own X display (xdotool), the way a user's keys arrive.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "one_line_tooltips.h"
#include "support/main_loop.h"
#include "support/window_test.h"
#include "support/xdotool.h"

namespace brivane {
namespace {

using core::WindowKind;

Gdk::Rectangle bounds_in(Gtk::Widget& widget, Gtk::Widget& area) {
  graphene_rect_t rect;
  EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), area.gobj(), &rect));
  return {static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
          static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)};
}

// The pixels of `box` as the window's renderer draws `area` (a window's client area) now.
std::vector<guchar> pixels(Gtk::Widget& area, const Gdk::Rectangle& box) {
  GdkPaintable* paintable = gtk_widget_paintable_new(area.gobj());
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, snapshot, area.get_width(), area.get_height());
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  GskRenderer* renderer = gtk_native_get_renderer(area.get_native()->gobj());
  const graphene_rect_t viewport = GRAPHENE_RECT_INIT(
      float(box.get_x()), float(box.get_y()), float(box.get_width()), float(box.get_height()));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &viewport);
  const gsize stride = gsize(gdk_texture_get_width(texture)) * 4;
  std::vector<guchar> data(stride * gsize(gdk_texture_get_height(texture)));
  gdk_texture_download(texture, data.data(), stride);
  g_object_unref(texture);
  gsk_render_node_unref(node);
  g_object_unref(paintable);
  return data;
}

class ControlStyleTest : public testing::WindowTest {
 protected:
  // The theme fades the focus ring in, and a window's look out of its inactive state. With the
  // toolkit's animations off, as a desktop may set them, each change is whole in the next frame:
  // the look a test reads is the one it settles at, without waiting out the fades.
  void SetUp() override { Gtk::Settings::get_default()->property_gtk_enable_animations() = false; }
  void TearDown() override {
    WindowTest::TearDown();
    gtk_settings_reset_property(Gtk::Settings::get_default()->gobj(), "gtk-enable-animations");
  }

  ui::FormWindow& shown_with_keyboard(WindowKind kind) {
    auto& window = shown(kind);
    EXPECT_TRUE(focus_window(window));
    return window;
  }

  // Waits until the window has drawn what changed.
  static void settle(Gtk::Window& window) { EXPECT_TRUE(testing::run_frames(window, 3)); }
};

TEST_F(ControlStyleTest, TabShowsTheFocusRingWithinTheControlsBox) {
  // The control the focus starts on, and the one a Tab moves it to.
  const struct {
    WindowKind kind;
    const char* from;
    const char* to;
  } cases[] = {
      {WindowKind::Main, "Text1", "Command3"},         // a picture button
      {WindowKind::Main, "Text5", "Command12"},        // another picture button
      {WindowKind::HomeSettings, "Text1", "Option1"},  // an option button
      {WindowKind::Main, "Command3", "Command4"},      // from a picture button to the next
  };
  for (const auto& [kind, from, to] : cases) {
    SCOPED_TRACE(std::string(core::window_kind_name(kind)) + " " + to);
    auto& window = shown_with_keyboard(kind);
    auto& area = window.controls();
    auto& control = area.widget(to);
    ASSERT_TRUE(area.widget(from).grab_focus());
    settle(window);
    const auto box = bounds_in(control, area);
    const auto unfocused = pixels(area, box);

    ASSERT_TRUE(testing::xdotool("key --clearmodifiers Tab"));
    ASSERT_TRUE(testing::run_until([&] {
      return window.get_focus() != nullptr &&
             (window.get_focus() == &control || window.get_focus()->is_ancestor(control));
    }));
    settle(window);
    EXPECT_TRUE(window.get_focus_visible());
    EXPECT_NE(pixels(area, box), unfocused) << "no focus ring is drawn";
    EXPECT_EQ(bounds_in(control, area), box) << "the ring changed the control's box";
    windows->close(kind);
    testing::drain_main_loop();
  }
}

TEST_F(ControlStyleTest, TheStyleSheetLeavesOtherWindowsToTheTheme) {
  // A plain window of the same process, such as a dialog the page engine opens.
  Gtk::Window other;
  auto* button = Gtk::make_managed<Gtk::Button>("OK");
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  box->append(*button);
  box->append(*entry);
  other.set_child(*box);
  other.present();
  // The program's windows are up, with their style.
  windows->show(WindowKind::Main);
  auto& main = windows->browser(WindowKind::Main);
  ASSERT_TRUE(testing::run_until([&] { return other.get_mapped() && main.get_mapped(); }));
  testing::drain_main_loop();

  // The same kinds of control in the program's window, marked as its controls.
  const struct {
    Gtk::Widget* plain;
    Gtk::Widget* ours;
  } pairs[] = {{button, &main.controls().widget("Command3")},
               {entry, &main.controls().widget("Text2")}};
  for (const auto& [plain, ours] : pairs) {
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(plain->gobj()));
    const auto padding = plain->get_style_context()->get_padding();
    EXPECT_GT(padding.get_left() + padding.get_right(), 0) << "the theme's padding is gone";
    int minimum = 0, natural = 0, ignored = 0;
    plain->measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    // The theme gives buttons and boxes room for a line of text and more.
    EXPECT_GE(minimum, 24) << "the theme's minimum height is gone";
    const auto ours_padding = ours->get_style_context()->get_padding();
    EXPECT_EQ(ours_padding.get_top() + ours_padding.get_bottom(), 0);
  }
  // The program's controls keep exactly their boxes all the while.
  EXPECT_EQ(bounds_in(main.controls().widget("Command3"), main.controls()),
            Gdk::Rectangle(912, 16, 65, 41));
  EXPECT_EQ(bounds_in(main.controls().widget("Text2"), main.controls()),
            Gdk::Rectangle(8, 216, 97, 25));
}

// The search buttons' tooltips name their service, on every browser window; a tooltip of the
// program's is one line (wider than tall) at 96 and 192 dpi, and wraps only a long text.
TEST_F(ControlStyleTest, TooltipsNameTheServiceAndShowOnOneLine) {
  const std::pair<const char*, const char*> named[] = {
      {"Command9", "Yahoo!Japanで検索"}, {"Command10", "infoseekで検索"},
      {"Command11", "MSNで検索"},        {"Command12", "Googleで検索"},
      {"Command13", "辞書で調べる"},
  };
  for (const WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    windows->show(kind);
    auto& window = dynamic_cast<ui::BrowserWindow&>(*windows->find(kind));
    for (const auto& [control, tooltip] : named) {
      EXPECT_EQ(window.controls().button(control).get_tooltip_text(), tooltip)
          << core::window_kind_name(kind) << " " << control;
    }
  }

  const Glib::ustring long_text(60, U'語');
  for (const int dpi : {96, 192}) {
    set_font_resolution(dpi);
    for (const Glib::ustring& text : {Glib::ustring("戻る"), Glib::ustring("ホーム"),
                                      Glib::ustring("Yahoo!Japanで検索"), long_text}) {
      // At its smallest, as a tooltip's window gives it: a plain wrapping label then breaks
      // Japanese after every character or two.
      Gtk::Window window;
      window.set_default_size(1, 1);
      Gtk::Label& label = engine::one_line_tooltip_label(text);
      window.set_child(label);
      window.present();
      ASSERT_TRUE(testing::run_until([&] { return label.get_mapped(); }));
      ASSERT_TRUE(testing::run_frames(window, 2));
      const int lines = pango_layout_get_line_count(label.get_layout()->gobj());
      if (text == long_text) {
        EXPECT_GE(lines, 2) << dpi << " dpi: a long text wraps";
      } else {
        EXPECT_EQ(lines, 1) << dpi << " dpi: " << text;
        EXPECT_GT(label.get_width(), label.get_height()) << dpi << " dpi: " << text;
      }
      window.unset_child();
    }
  }
}

}  // namespace
}  // namespace brivane
