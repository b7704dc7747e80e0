#include "japanese_pages.h"

#include <glib.h>
#include <webkit/webkit.h>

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

void add_face_stand_ins(WebKitWebView* view) {
  static WebKitUserStyleSheet* const stand_ins = webkit_user_style_sheet_new(
      core::face_stand_in_style_sheet().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view),
                                              stand_ins);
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
