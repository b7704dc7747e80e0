#pragma once

#include "form_spec.h"
#include "typed_address.h"
#include "window_kind.h"

namespace brivane::ui {

// Everything in which the three browser windows differ in behaviour.
struct BrowserTraits {
  core::WindowKind kind;
  const FormSpec& (*form)();
  core::GoRule go;                 // also whether the window has a Go button (Command3)
  bool has_load_step;              // reads the home page and opens it when created
  bool holds_home_address;         // has the hidden home address holder (Text6)
  bool translates_in_place;        // its translate button navigates itself and shows nothing
  bool blank_area_sets_main_mode;  // its blank Label1 sets the main window's Google suffix
};

// The traits of a browser window kind (main, results or translation).
const BrowserTraits& browser_traits(core::WindowKind kind);

}  // namespace brivane::ui
