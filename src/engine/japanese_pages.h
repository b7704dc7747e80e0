#pragma once

typedef struct _WebKitSettings WebKitSettings;

namespace brivane::engine {

// What pages need for Japanese readers.

// Reads pages that declare no character set in Shift_JIS (see page_charset.h).
void use_japanese_page_settings(WebKitSettings* settings);

// Asks for pages in the user's languages, with Japanese always among them, as the locale says
// (see preferred_languages.h): the Accept-Language header and navigator.language. Call before the
// first page loads.
void use_locale_languages();

}  // namespace brivane::engine
