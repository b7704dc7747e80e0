#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "form_spec.h"
#include "twip_scale.h"

namespace brivane::ui {

// What a picture shows in words: the tooltip and accessible name of its button.
std::string_view picture_text(Picture picture);

// The picture as `device_scale` device pixels to each of its pixels at the layout's font
// resolution: the file drawn for that many pixels where there is one (1 and 2 at 96 dpi, 2 at
// 192 dpi), else the larger file resampled once, smoothly. Decoded once and shared by every
// window; null for Picture::None.
Glib::RefPtr<Gdk::Texture> picture_texture(Picture picture, const core::TwipScale& scale,
                                           int device_scale);

// Draws a picture centred on its box at the picture's own size at the layout's font
// resolution, pixel for pixel on the screen, cut off where it exceeds the box. Asks for no size
// of its own, so it never widens its button.
class PictureFace : public Gtk::Widget {
 public:
  PictureFace(Picture picture, const core::TwipScale& scale);

  // The texture the face draws at its window's present scale factor.
  Glib::RefPtr<Gdk::Texture> texture() const;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural,
                     int& minimum_baseline, int& natural_baseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Picture picture_;
  core::TwipScale scale_;
};

}  // namespace brivane::ui
