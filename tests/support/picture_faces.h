#pragma once

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "picture_face.h"
#include "support/x_screen.h"

namespace brivane::testing {

// The face that draws a picture control's picture: a picture button's child, or the still
// picture itself.
inline ui::PictureFace& picture_face(Gtk::Widget& control) {
  if (auto* face = dynamic_cast<ui::PictureFace*>(&control)) {
    return *face;
  }
  auto* button = dynamic_cast<Gtk::Button*>(&control);
  if (auto* face = button ? dynamic_cast<ui::PictureFace*>(button->get_child()) : nullptr) {
    return *face;
  }
  throw std::logic_error(control.get_name() + " shows no picture");
}

// How many of the face's device pixels, as the X screen shows them, differ from its texture
// drawn centred on it pixel for pixel. A resampled picture differs in most of them.
inline int misdrawn_pixels(Gtk::Window& window, ui::PictureFace& face) {
  graphene_rect_t bounds;
  EXPECT_TRUE(gtk_widget_compute_bounds(face.gobj(), GTK_WIDGET(window.gobj()), &bounds));
  const int scale = face.get_scale_factor();
  const Gdk::Rectangle area(
      static_cast<int>(bounds.origin.x) * scale, static_cast<int>(bounds.origin.y) * scale,
      static_cast<int>(bounds.size.width) * scale, static_cast<int>(bounds.size.height) * scale);
  const auto shown = pixels_on_screen(window, area);
  const auto texture = face.texture();
  const auto drawn = texture_pixels(texture);
  if (shown.size() != static_cast<std::size_t>(area.get_width()) * area.get_height()) {
    ADD_FAILURE() << "the screen could not be read";
    return area.get_width() * area.get_height();
  }
  const int left = (area.get_width() - texture->get_width()) / 2;
  const int top = (area.get_height() - texture->get_height()) / 2;
  int misdrawn = 0;
  for (int y = 0; y < area.get_height(); ++y) {
    for (int x = 0; x < area.get_width(); ++x) {
      const int tx = x - left, ty = y - top;
      if (tx < 0 || ty < 0 || tx >= texture->get_width() || ty >= texture->get_height()) {
        continue;
      }
      if (shown[y * area.get_width() + x] != drawn[ty * texture->get_width() + tx]) {
        ++misdrawn;
      }
    }
  }
  return misdrawn;
}

}  // namespace brivane::testing
