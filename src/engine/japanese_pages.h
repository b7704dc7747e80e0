#pragma once

typedef struct _WebKitSettings WebKitSettings;

namespace brivane::engine {

// What pages need for Japanese readers, in three parts: settings shared by the views, faces
// given to the page processes, and the languages of the whole engine.

// Draws the generic families in the IPA faces and reads pages that declare no character set in
// Shift_JIS (see page_fonts.h and page_charset.h).
void use_japanese_page_settings(WebKitSettings* settings);

// Draws the Japanese Windows faces that pages ask for by name in the matching IPA face, the way
// the system draws a face it has, so that a page sees no face it did not declare itself (in
// document.fonts, for one). The page processes take the system's font configuration with the
// stand-ins added (see face_stand_in_font_config in page_fonts.h), from a file of the program's
// own in a folder of its own under $XDG_RUNTIME_DIR/brivane-web, named by FONTCONFIG_FILE for
// the processes started from then on; the user's font configuration is left as it is.
//
// Changes the environment: call first thing, before GTK and before any thread starts. When the
// file cannot be written, says so once on standard error, and pages name those faces in vain.
void offer_face_stand_ins();

// Lets the page processes read the file of offer_face_stand_ins(), read-only, inside their
// sandbox. Call before the first page process starts.
void let_pages_see_face_stand_ins();

// Asks for pages in the user's languages, with Japanese always among them, as the locale says
// (see preferred_languages.h): the Accept-Language header and navigator.language. Call before the
// first page loads.
void use_locale_languages();

}  // namespace brivane::engine
