#include "picture_face.h"

#include <gtkmm/snapshot.h>

#include <array>
#include <map>
#include <string>

namespace brivane::ui {
namespace {

struct PictureInfo {
  Picture picture;
  std::string_view file;
  std::string_view text;
};

constexpr std::array kPictures{
    PictureInfo{Picture::Back, "back.jpg", "戻る"},
    PictureInfo{Picture::Forward, "forward.jpg", "進む"},
    PictureInfo{Picture::Go, "go.jpg", "GO"},
    PictureInfo{Picture::Stop, "stop.jpg", "止める"},
    PictureInfo{Picture::Refresh, "refresh.jpg", "更新"},
    PictureInfo{Picture::Home, "home.jpg", "ホーム"},
    PictureInfo{Picture::Translate, "translate.jpg", "英日翻訳"},
    PictureInfo{Picture::HomeSettings, "home-settings.jpg", "ホームの設定"},
    PictureInfo{Picture::Search, "search.jpg", "検索"},
    PictureInfo{Picture::Dictionary, "dictionary.jpg", "辞書"},
    PictureInfo{Picture::Save, "save.jpg", "決定"},
    PictureInfo{Picture::Title, "title.jpg", "ホームの設定"},
};

const PictureInfo* info(Picture picture) {
  for (const auto& entry : kPictures) {
    if (entry.picture == picture) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

std::string_view picture_text(Picture picture) {
  const auto* entry = info(picture);
  return entry ? entry->text : std::string_view{};
}

Glib::RefPtr<Gdk::Texture> picture_texture(Picture picture) {
  // Decoded once and shared by all windows.
  static std::map<Picture, Glib::RefPtr<Gdk::Texture>> decoded;
  const auto* entry = info(picture);
  if (!entry) {
    return {};
  }
  auto& texture = decoded[picture];
  if (!texture) {
    texture =
        Gdk::Texture::create_from_resource("/org/brivane/Web/pictures/" + std::string(entry->file));
  }
  return texture;
}

PictureFace::PictureFace(Picture picture) : texture_(picture_texture(picture)) {
  set_overflow(Gtk::Overflow::HIDDEN);
}

void PictureFace::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural,
                                int& minimum_baseline, int& natural_baseline) const {
  minimum = natural = 0;
  minimum_baseline = natural_baseline = -1;
}

void PictureFace::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (!texture_) {
    return;
  }
  const int width = get_width();
  const int height = get_height();
  const int picture_width = texture_->get_width();
  const int picture_height = texture_->get_height();
  // Whole-pixel offset: a fractional one would make the renderer resample the picture.
  const Gdk::Rectangle face(0, 0, width, height);
  const Gdk::Rectangle where((width - picture_width) / 2, (height - picture_height) / 2,
                             picture_width, picture_height);
  snapshot->push_clip(face);
  snapshot->append_texture(texture_, where);
  snapshot->pop();
}

}  // namespace brivane::ui
