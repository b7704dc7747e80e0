#include "japanese_pages.h"

#include <webkit/webkit.h>

#include <string>

#include "page_charset.h"

namespace brivane::engine {

void use_japanese_page_settings(WebKitSettings* settings) {
  webkit_settings_set_default_charset(settings, std::string(core::kDefaultPageCharset).c_str());
}

}  // namespace brivane::engine
