#pragma once

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// What pages need for Japanese readers, in three parts: settings shared by the views, faces
// given to each view, and the languages of the whole engine.

// Draws the generic families in the IPA faces and reads pages that declare no character set in
// Shift_JIS (see page_fonts.h and page_charset.h).
void use_japanese_page_settings(WebKitSettings* settings);

// Draws the Japanese Windows faces that pages ask for by name in the matching IPA face. The page
// runs in a sandboxed process that sees neither the program's files nor its font
// configuration, so the faces reach it the way page styles do: as a style sheet of the view,
// with an @font-face rule for each face that takes the installed face by name.
void add_face_stand_ins(WebKitWebView* view);

// Asks for pages in the user's languages, with Japanese always among them, as the locale says
// (see preferred_languages.h): the Accept-Language header and navigator.language. Call before the
// first page loads.
void use_locale_languages();

}  // namespace brivane::engine
