#pragma once

#include <string>
#include <string_view>

#include "window_kind.h"

namespace brivane::ui {

// What a window may ask of the program's other windows. A window names what the user wants
// done, never another window's class; the shell obtains the window that does it, creating it
// hidden (and running its load step) when it is not open.
class Shell {
 public:
  virtual ~Shell() = default;

  // Loads `request` (a finished search address) in the results window and shows it; the page
  // starts loading before the window is shown, also when the window is created now.
  virtual void open_results(const std::string& request) = 0;
  // The user is about to search for `request`: the results window is readied for it, hidden,
  // and nothing on screen changes.
  virtual void ready_results(const std::string& request) = 0;
  // Translates, in the translation window, the page that `box_text` (an address box's text)
  // names, and shows that window.
  virtual void translate(const std::string& box_text) = 0;
  // The user is about to translate: the translation window is readied for the service's
  // `request`, hidden, and nothing on screen changes.
  virtual void ready_translation(const std::string& request) = 0;
  // Sends the main window home, to the home page file's address; the main window is obtained
  // (created hidden if the user closed it) but not shown.
  virtual void go_home_in_main() = 0;
  // The main window's Google searches end with `suffix` from now on.
  virtual void set_main_google_suffix(std::string_view suffix) = 0;
  // Shows the home page settings dialog and brings it to the front.
  virtual void show_settings() = 0;
  // Destroys the window of `kind` with everything it holds: a window closing itself.
  virtual void close(core::WindowKind kind) = 0;
};

}  // namespace brivane::ui
