/*
 * Looks up each picture's resource file stem and its words in a fixed table, decodes its textures
 * from the program's resources into process-wide caches, and picks the texture whose size matches
 * what the layout's scale and the device scale ask for: the plain file, the @2x file, or the @2x
 * file resampled and cached for that size. PictureFace asks for no size, fetches that texture at
 * its current scale factor each time it draws, and centres it on whole device pixels, clipped to
 * its box.
 */
#include "picture_face.h"

#include <gdkmm/pixbuf.h>
#include <gtkmm/snapshot.h>

#include <array>
#include <map>
#include <string>
#include <tuple>

namespace brivane::ui {
namespace {

struct PictureInfo {
  Picture picture;
  std::string_view file;  // NAME.jpg, drawn again at twice the pixels as NAME@2x.jpg
  std::string_view text;
};

constexpr std::array kPictures{
    PictureInfo{Picture::Back, "back", "戻る"},
    PictureInfo{Picture::Forward, "forward", "進む"},
    PictureInfo{Picture::Go, "go", "GO"},
    PictureInfo{Picture::Stop, "stop", "止める"},
    PictureInfo{Picture::Refresh, "refresh", "更新"},
    PictureInfo{Picture::Home, "home", "ホーム"},
    PictureInfo{Picture::Translate, "translate", "英日翻訳"},
    PictureInfo{Picture::HomeSettings, "home-settings", "ホームの設定"},
    PictureInfo{Picture::Search, "search", "検索"},
    PictureInfo{Picture::Dictionary, "dictionary", "辞書"},
    PictureInfo{Picture::Save, "save", "決定"},
    PictureInfo{Picture::Title, "title", "ホームの設定"},
};

// Linear search over the table's twelve rows; null for a picture with no row, which picture_text
// turns into empty words and picture_texture into an empty texture.
const PictureInfo* info(Picture picture) {
  for (const auto& entry : kPictures) {
    if (entry.picture == picture) {
      return &entry;
    }
  }
  return nullptr;
}

std::string resource_path(const PictureInfo& entry, bool twice) {
  return "/org/brivane/Web/pictures/" + std::string(entry.file) + (twice ? "@2x" : "") + ".jpg";
}

// Decoded once and shared by all windows.
Glib::RefPtr<Gdk::Texture> decoded(const std::string& path) {
  // Function-local static, so textures live for the whole program; operator[] inserts an empty
  // handle on a path's first use, filled just below.
  static std::map<std::string, Glib::RefPtr<Gdk::Texture>> textures;
  auto& texture = textures[path];
  if (!texture) {
    texture = Gdk::Texture::create_from_resource(path);
  }
  return texture;
}

bool has_size(const Glib::RefPtr<Gdk::Texture>& texture, int width, int height) {
  return texture->get_width() == width && texture->get_height() == height;
}

}  // namespace

std::string_view picture_text(Picture picture) {
  const auto* entry = info(picture);
  return entry ? entry->text : std::string_view{};
}

Glib::RefPtr<Gdk::Texture> picture_texture(Picture picture, const core::TwipScale& scale,
                                           int device_scale) {
  const auto* entry = info(picture);
  if (!entry) {
    return {};
  }
  // The picture's pixels are pixels at 96 dpi, as the control boxes' are.
  const auto standard = decoded(resource_path(*entry, false));
  // Target size in device pixels: the plain file's pixels turned into twips, times the device
  // scale, back to pixels through the layout's scale; for example, a 20-pixel file at device scale
  // 2 asks for 40 where the scale is 96 dpi, which the @2x file then matches.
  const int width = scale.pixels(standard->get_width() * kTwipsPerPixel * device_scale);
  const int height = scale.pixels(standard->get_height() * kTwipsPerPixel * device_scale);
  if (has_size(standard, width, height)) {
    return standard;
  }
  // Neither exact match found below means resampling, from the larger @2x file.
  const auto twice = decoded(resource_path(*entry, true));
  if (has_size(twice, width, height)) {
    return twice;
  }
  // Keyed by picture and target size, so each size is scaled only once.
  static std::map<std::tuple<Picture, int, int>, Glib::RefPtr<Gdk::Texture>> resampled;
  auto& texture = resampled[{picture, width, height}];
  if (!texture) {
    texture = Gdk::Texture::create_for_pixbuf(
        Gdk::Pixbuf::create_from_resource(resource_path(*entry, true))
            ->scale_simple(width, height, Gdk::InterpType::HYPER));
  }
  return texture;
}

PictureFace::PictureFace(Picture picture, const core::TwipScale& scale)
    : picture_(picture), scale_(scale) {
  set_overflow(Gtk::Overflow::HIDDEN);
}

Glib::RefPtr<Gdk::Texture> PictureFace::texture() const {
  return picture_texture(picture_, scale_, get_scale_factor());
}

void PictureFace::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural,
                                int& minimum_baseline, int& natural_baseline) const {
  // Zero size so the face never widens its button; a baseline of -1 means none.
  minimum = natural = 0;
  minimum_baseline = natural_baseline = -1;
}

void PictureFace::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const auto picture = texture();
  if (!picture) {
    return;
  }
  // The texture's pixels are device pixels. The offset is a whole number of them: a fractional
  // one would make the renderer resample the picture.
  const int device_scale = get_scale_factor();
  // Integer division keeps the offset whole; a picture larger than the box gives a negative
  // offset, and the clip below cuts off what overflows.
  const int x = (get_width() * device_scale - picture->get_width()) / 2;
  const int y = (get_height() * device_scale - picture->get_height()) / 2;
  const float to_logical = 1.0f / device_scale;
  graphene_rect_t where;
  graphene_rect_init(&where, x * to_logical, y * to_logical, picture->get_width() * to_logical,
                     picture->get_height() * to_logical);
  snapshot->push_clip(Gdk::Rectangle(0, 0, get_width(), get_height()));
  snapshot->append_texture(picture, &where);
  snapshot->pop();
}

}  // namespace brivane::ui
