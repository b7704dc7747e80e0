#pragma once

#include "form_spec.h"
#include "window_kind.h"

namespace brivane::ui {

// What the Go button and Enter in the address box do with the typed text.
enum class GoRule {
  None,                   // the window has no Go button and Enter in its address box does nothing
  AsTyped,                // the text goes to the engine unchanged
  WebPrefixUnlessScheme,  // "http://" is put in front unless the text has a scheme
};

// Everything in which the three browser windows differ in behaviour.
struct BrowserTraits {
  core::WindowKind kind;
  const FormSpec& (*form)();
  GoRule go;
  bool has_load_step;          // reads the home page and opens it when created
  bool translates_in_place;    // its translate button navigates itself and shows nothing
  bool label1_sets_main_mode;  // its blank Label1 sets the main window's Google suffix
};

// The traits of a browser window kind (main, results or translation).
const BrowserTraits& browser_traits(core::WindowKind kind);

}  // namespace brivane::ui
