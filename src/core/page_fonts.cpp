/*
 * Builds a fontconfig document as text: an include of `base`, then one alias per kFaceStandIns
 * entry. Every name is markup-escaped, so a "&" or "<" in the path or in a face name cannot break
 * the XML.
 */
#include "page_fonts.h"

#include <glibmm/markup.h>

namespace brivane::core {

std::string face_stand_in_font_config(std::string_view base) {
  const auto escaped = [](std::string_view text) {
    return Glib::Markup::escape_text(Glib::ustring(std::string(text))).raw();
  };
  std::string config =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <include ignore_missing=\"yes\">" +
      escaped(base) + "</include>\n";
  for (const auto& [asked, drawn] : kFaceStandIns) {
    config += "  <alias binding=\"same\"><family>" + escaped(asked) + "</family><accept><family>" +
              escaped(drawn) + "</family></accept></alias>\n";
  }
  config += "</fontconfig>\n";
  return config;
}

}  // namespace brivane::core
