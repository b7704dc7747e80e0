#pragma once

typedef struct _WebKitSettings WebKitSettings;

namespace brivane::engine {

// What pages need for Japanese readers.

// Reads pages that declare no character set in Shift_JIS (see page_charset.h).
void use_japanese_page_settings(WebKitSettings* settings);

}  // namespace brivane::engine
