#pragma once

#include <string>
#include <string_view>

namespace brivane::core {

// The faces pages are drawn in when they ask for a generic family, or for none.
struct GenericFaces {
  std::string_view standard;
  std::string_view sans_serif;
  std::string_view serif;
  std::string_view monospace;
};

// Proportional gothic for ordinary and sans-serif text, as the windows' own controls use;
// proportional Mincho for serif; the fixed-pitch gothic for monospace.
inline constexpr GenericFaces kGenericFaces{"IPAPGothic", "IPAPGothic", "IPAPMincho", "IPAGothic"};

// A face pages ask for by name that is not installed, and the installed face drawn instead.
struct FaceStandIn {
  std::string_view asked;
  std::string_view drawn;
};

// The Japanese faces of Windows that pages name, in the spellings pages use, each with the IPA
// face of the same kind: proportional or fixed pitch, gothic or Mincho.
inline constexpr FaceStandIn kFaceStandIns[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS Pゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS P明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"ＭＳ ＵＩ ゴシック", "IPAPGothic"},
    {"MS UI Gothic", "IPAPGothic"},
    {"メイリオ", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"Meiryo UI", "IPAPGothic"},
    {"游ゴシック", "IPAPGothic"},
    {"Yu Gothic", "IPAPGothic"},
    {"YuGothic", "IPAPGothic"},
    {"游明朝", "IPAPMincho"},
    {"Yu Mincho", "IPAPMincho"},
    {"YuMincho", "IPAPMincho"},
};

// A font configuration (fontconfig's fonts.conf) that is `base`, the configuration file the
// system reads, included whole, with every face of kFaceStandIns taken as its stand-in: a strong
// alias, which the page engine accepts for the face asked for, placed after the face itself, so
// that the face is drawn when it is installed.
std::string face_stand_in_font_config(std::string_view base);

}  // namespace brivane::core
