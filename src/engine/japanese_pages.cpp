#include "japanese_pages.h"

#include <glib.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "page_charset.h"
#include "preferred_languages.h"

namespace brivane::engine {

void use_japanese_page_settings(WebKitSettings* settings) {
  webkit_settings_set_default_charset(settings, std::string(core::kDefaultPageCharset).c_str());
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
