#pragma once

namespace brivane::ui {

// Makes the input method's candidate list open at the caret of whichever text box has the
// keyboard focus: the program's boxes and the fields in its pages alike. Needed only where GTK
// chose ibus's input method on X11 and the ibus release misreads the caret
// (core::ibus_misreads_caret_on_x11); it then wraps two methods of ibus's own context type,
// which every text box's input method context delegates to. Call once, after GTK has opened
// the display and before the first window.
void keep_candidates_at_caret();

}  // namespace brivane::ui
