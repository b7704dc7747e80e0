#include "page_fonts.h"

namespace brivane::core {

std::string face_stand_in_style_sheet() {
  std::string sheet;
  for (const auto& [asked, drawn] : kFaceStandIns) {
    sheet += "@font-face{font-family:\"";
    sheet += asked;
    sheet += "\";src:local(\"";
    sheet += drawn;
    sheet += "\")}\n";
  }
  return sheet;
}

}  // namespace brivane::core
