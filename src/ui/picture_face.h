#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "form_spec.h"

namespace brivane::ui {

// What a picture shows in words: the tooltip and accessible name of its button.
std::string_view picture_text(Picture picture);

// The decoded picture, shared by every window; null for Picture::None.
Glib::RefPtr<Gdk::Texture> picture_texture(Picture picture);

// Draws a picture centred on its box at the picture's own pixel size, never scaled, cut off
// where it exceeds the box. Asks for no size of its own, so it never widens its button.
class PictureFace : public Gtk::Widget {
 public:
  explicit PictureFace(Picture picture);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural,
                     int& minimum_baseline, int& natural_baseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Glib::RefPtr<Gdk::Texture> texture_;
};

}  // namespace brivane::ui
