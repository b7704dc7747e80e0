// The windows at the larger font resolutions users set (Xft.dpi 120, 144 and 192): every box,
// place, size and picture grows by the same factor as the text, so every caption fits its box
// as well as at the standard 96 dpi. The resolution is set where the toolkit keeps the desktop's
// Xft/DPI (or the Xft.dpi X resource) and takes its font sizes from: GtkSettings' gtk-xft-dpi.

#include <gtest/gtest.h>
#include <gtkmm/text.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "form_spec.h"
#include "form_style.h"
#include "support/main_loop.h"
#include "support/picture_faces.h"
#include "support/window_test.h"
#include "support/x_screen.h"

namespace brivane {
namespace {

using core::WindowKind;
using ui::ControlKind;

constexpr WindowKind kAllKinds[] = {WindowKind::Main, WindowKind::Results, WindowKind::HomeSettings,
                                    WindowKind::Translation};

// Twips in pixels at `dpi`, nearest pixel, halves up: worked out here in floating point, apart
// from the program's whole-number arithmetic.
int expected_pixels(int twips, int dpi) {
  return static_cast<int>(std::floor(twips * dpi / 1440.0 + 0.5));
}

Gdk::Rectangle bounds_in(Gtk::Widget& widget, Gtk::Widget& layout) {
  graphene_rect_t rect;
  EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), layout.gobj(), &rect));
  return {static_cast<int>(std::lround(rect.origin.x)),
          static_cast<int>(std::lround(rect.origin.y)),
          static_cast<int>(std::lround(rect.size.width)),
          static_cast<int>(std::lround(rect.size.height))};
}

std::string describe(const Gdk::Rectangle& r) {
  return std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) + " " +
         std::to_string(r.get_width()) + "x" + std::to_string(r.get_height());
}

template <typename T>
T& child_of_type(Gtk::Widget& parent) {
  for (auto* child = parent.get_first_child(); child; child = child->get_next_sibling()) {
    if (auto* found = dynamic_cast<T*>(child)) {
      return *found;
    }
  }
  throw std::logic_error(parent.get_name() + " has no child of the expected kind");
}

// A caption's text against the room its control leaves for it, in pixels.
struct Fit {
  int text_width, text_height;
  int room_width, room_height;

  // Pixels of the text that lie beyond its room, across and down.
  int cut_width() const { return std::max(0, text_width - room_width); }
  int cut_height() const { return std::max(0, text_height - room_height); }
};

std::string describe(const Fit& fit) {
  return std::to_string(fit.text_width) + "x" + std::to_string(fit.text_height) + " in " +
         std::to_string(fit.room_width) + "x" + std::to_string(fit.room_height);
}

class ResolutionTest : public testing::WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // The captions of a window and their room: labels' captions, option buttons' captions beside
  // their marks, and the initial texts of text boxes inside their padding.
  std::map<std::string, Fit> captions(WindowKind kind) {
    auto& layout = shown(kind).controls();
    std::map<std::string, Fit> found;
    for (const auto& row : layout.form().controls) {
      if (row.text.empty()) {
        continue;
      }
      auto& control = layout.widget(row.name);
      const auto box = bounds_in(control, layout);
      Fit fit{0, 0, box.get_width(), box.get_height()};
      if (row.kind == ControlKind::Label) {
        dynamic_cast<Gtk::Label&>(control).get_layout()->get_pixel_size(fit.text_width,
                                                                        fit.text_height);
      } else if (row.kind == ControlKind::OptionButton) {
        auto& caption = child_of_type<Gtk::Label>(control);
        caption.get_layout()->get_pixel_size(fit.text_width, fit.text_height);
        fit.room_width = box.get_x() + box.get_width() - bounds_in(caption, layout).get_x();
      } else if (row.kind == ControlKind::TextBox) {
        auto& text = child_of_type<Gtk::Text>(control);
        text.create_pango_layout(ui::to_ustring(row.text))
            ->get_pixel_size(fit.text_width, fit.text_height);
        fit.room_width = bounds_in(text, layout).get_width();
      } else {
        continue;
      }
      found.emplace(row.name, fit);
    }
    return found;
  }
};

TEST_P(ResolutionTest, EveryBoxPlaceAndSizeIsItsTwipsTimesTheFactor) {
  const int dpi = GetParam();
  open_windows_at(dpi);
  for (WindowKind kind : kAllKinds) {
    auto& window = shown(kind);
    auto& layout = window.controls();
    const auto& form = layout.form();
    const std::string name(core::window_kind_name(kind));
    EXPECT_EQ(layout.scale().dpi_1024ths(), dpi * 1024) << name;

    for (const auto& row : form.controls) {
      const int left = expected_pixels(row.left, dpi);
      const int top = expected_pixels(row.top, dpi);
      const Gdk::Rectangle expected(left, top, expected_pixels(row.left + row.width, dpi) - left,
                                    expected_pixels(row.top + row.height, dpi) - top);
      // A border of a fraction of a pixel (a point is 1.25 pixels at 120 dpi) lies up to a
      // fraction of a pixel beyond the box; the layout cuts its drawing off there.
      graphene_rect_t bounds;
      ASSERT_TRUE(
          gtk_widget_compute_bounds(layout.widget(row.name).gobj(), layout.gobj(), &bounds));
      const float edges[][2] = {
          {bounds.origin.x, float(expected.get_x())},
          {bounds.origin.y, float(expected.get_y())},
          {bounds.origin.x + bounds.size.width, float(expected.get_x() + expected.get_width())},
          {bounds.origin.y + bounds.size.height, float(expected.get_y() + expected.get_height())},
      };
      for (const auto& [edge, wanted] : edges) {
        EXPECT_LT(std::abs(edge - wanted), 1.0f)
            << name << " " << row.name << ": " << describe(expected) << " has an edge at " << edge;
      }
    }

    int minimum = 0, natural_width = 0, natural_height = 0, ignored = 0;
    layout.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural_width, ignored, ignored);
    layout.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural_height, ignored, ignored);
    const int width = expected_pixels(form.client_width, dpi);
    const int height = expected_pixels(form.client_height, dpi);
    EXPECT_EQ(natural_width, width) << name;
    EXPECT_EQ(natural_height, height) << name;

    // Where each window opens on the screen, which depends on the screen's size too, is
    // placement_test's.
    const auto screen = testing::client_area_on_screen(window);
    // The toolkit keeps a window on its monitor (1280 x 1024 here): a window that fits opens at
    // its full size.
    if (width <= 1280 && height <= 1024) {
      EXPECT_EQ(screen.get_width(), width) << name;
      EXPECT_EQ(screen.get_height(), height) << name;
    }
  }
}

TEST_P(ResolutionTest, EveryCaptionFitsItsBoxAsWellAsAtTheStandardResolution) {
  const int dpi = GetParam();
  std::map<WindowKind, std::map<std::string, Fit>> standard;
  open_windows_at(96);
  for (WindowKind kind : kAllKinds) {
    standard[kind] = captions(kind);
  }
  open_windows_at(dpi);
  const double factor = dpi / 96.0;
  for (WindowKind kind : kAllKinds) {
    const auto larger = captions(kind);
    ASSERT_EQ(larger.size(), standard[kind].size());
    for (const auto& [name, at_96] : standard[kind]) {
      const Fit& fit = larger.at(name);
      // The text grows with the resolution as its box does.
      EXPECT_GT(fit.text_width, at_96.text_width * (factor - 0.1)) << name;
      // No more of it is cut than at 96 dpi, give or take a pixel of rounding at that size.
      EXPECT_LE(fit.cut_width(), (at_96.cut_width() + 1) * factor)
          << core::window_kind_name(kind) << " " << name << ": " << describe(fit) << " at " << dpi
          << " dpi, " << describe(at_96) << " at 96 dpi";
      EXPECT_LE(fit.cut_height(), (at_96.cut_height() + 1) * factor)
          << core::window_kind_name(kind) << " " << name << ": " << describe(fit) << " at " << dpi
          << " dpi, " << describe(at_96) << " at 96 dpi";
    }
  }
}

std::string dpi_name(const ::testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + "dpi";
}

INSTANTIATE_TEST_SUITE_P(FontResolutions, ResolutionTest, ::testing::Values(120, 144, 192),
                         dpi_name);

using PictureResolutionTest = ResolutionTest;

TEST_P(PictureResolutionTest, PicturesGrowWithTheirBoxesAndLiePixelForPixel) {
  const int dpi = GetParam();
  // Controls no other control overlaps, inside what the test screen shows of their windows.
  const struct {
    WindowKind kind;
    const char* control;
    const char* file;
  } pictures[] = {{WindowKind::Main, "Command6", "home"},
                  {WindowKind::Main, "Command8", "home-settings"},
                  {WindowKind::HomeSettings, "Command1", "save"},
                  {WindowKind::HomeSettings, "Image1", "title"}};
  for (const auto& [kind, control, file] : pictures) {
    open_windows_at(dpi);
    auto& window = shown(kind);
    auto& face = testing::picture_face(window.controls().widget(control));
    const std::string folder = "/org/brivane/Web/pictures/";
    const auto standard = Gdk::Texture::create_from_resource(folder + file + ".jpg");
    const auto texture = face.texture();
    EXPECT_EQ(texture->get_width(),
              expected_pixels(standard->get_width() * ui::kTwipsPerPixel, dpi))
        << control;
    EXPECT_EQ(texture->get_height(),
              expected_pixels(standard->get_height() * ui::kTwipsPerPixel, dpi))
        << control;
    // Where a file has the pixels needed, it is shown as it is.
    if (dpi == 96 || dpi == 192) {
      const auto file_drawn =
          dpi == 96 ? standard : Gdk::Texture::create_from_resource(folder + file + "@2x.jpg");
      EXPECT_EQ(testing::texture_pixels(texture), testing::texture_pixels(file_drawn)) << control;
    }
    EXPECT_TRUE(testing::run_until([&] { return testing::misdrawn_pixels(window, face) == 0; },
                                   std::chrono::seconds(5)))
        << control << ": " << testing::misdrawn_pixels(window, face) << " pixels differ";
  }
}

INSTANTIATE_TEST_SUITE_P(FontResolutions, PictureResolutionTest,
                         ::testing::Values(96, 120, 144, 192), dpi_name);

}  // namespace
}  // namespace brivane
