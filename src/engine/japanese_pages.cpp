#include "japanese_pages.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <glibmm/miscutils.h>
#include <webkit/webkit.h>

#include <iostream>
#include <string>
#include <vector>

#include "page_charset.h"
#include "page_fonts.h"
#include "preferred_languages.h"

namespace brivane::engine {

void use_japanese_page_settings(WebKitSettings* settings) {
  const auto& faces = core::kGenericFaces;
  webkit_settings_set_default_font_family(settings, std::string(faces.standard).c_str());
  webkit_settings_set_sans_serif_font_family(settings, std::string(faces.sans_serif).c_str());
  webkit_settings_set_serif_font_family(settings, std::string(faces.serif).c_str());
  webkit_settings_set_monospace_font_family(settings, std::string(faces.monospace).c_str());
  webkit_settings_set_default_charset(settings, std::string(core::kDefaultPageCharset).c_str());
}

namespace {

// The folder of the page processes' font configuration, once it is written.
std::string& face_stand_in_folder() {
  static std::string folder;
  return folder;
}

// The font configuration file fontconfig would read here, or nothing when there is none. An
// empty configuration of its own asks without loading the system's.
std::string system_font_config() {
  FcConfig* empty = FcConfigCreate();
  FcChar8* found = empty != nullptr ? FcConfigGetFilename(empty, nullptr) : nullptr;
  std::string file = found != nullptr ? reinterpret_cast<const char*>(found) : "";
  FcStrFree(found);
  if (empty != nullptr) {
    FcConfigDestroy(empty);
  }
  return file;
}

}  // namespace

void offer_face_stand_ins() {
  const std::string folder =
      Glib::build_filename(Glib::get_user_runtime_dir(), "brivane-web", "page-fonts");
  const std::string base = system_font_config();
  // A configuration file is written in UTF-8 and names its includes in it.
  if (base.empty() || !g_utf8_validate(base.data(), static_cast<gssize>(base.size()), nullptr)) {
    return;
  }
  // Started from this program, which named its own file already: that file stays.
  if (g_str_has_prefix(base.c_str(), (folder + G_DIR_SEPARATOR_S).c_str())) {
    face_stand_in_folder() = folder;
    return;
  }
  // Named by what it holds, so that programs started with other configurations keep theirs.
  const std::string config = core::face_stand_in_font_config(base);
  gchar* sum = g_compute_checksum_for_string(G_CHECKSUM_SHA256, config.data(),
                                             static_cast<gssize>(config.size()));
  const std::string file =
      Glib::build_filename(folder, "fonts-" + std::string(sum).substr(0, 16) + ".conf");
  g_free(sum);
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 ||
      !g_file_set_contents(file.c_str(), config.data(), static_cast<gssize>(config.size()),
                           nullptr)) {
    std::cerr << "Brivane-Web: " << file
              << " cannot be written; pages that name Windows faces get other faces in this run.\n";
    return;
  }
  g_setenv("FONTCONFIG_FILE", file.c_str(), TRUE);
  face_stand_in_folder() = folder;
}

void let_pages_see_face_stand_ins() {
  if (!face_stand_in_folder().empty()) {
    webkit_web_context_add_path_to_sandbox(webkit_web_context_get_default(),
                                           face_stand_in_folder().c_str(), TRUE);
  }
}

void use_locale_languages() {
  std::vector<std::string> names;
  for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) {
    names.emplace_back(*name);
  }
  const std::vector<std::string> tags = core::preferred_languages(names);
  std::vector<const char*> list;
  for (const std::string& tag : tags) {
    list.push_back(tag.c_str());
  }
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(webkit_web_context_get_default(), list.data());
}

}  // namespace brivane::engine
