#pragma once

#include <gtkmm/window.h>

#include <functional>

#include "page_engine.h"

namespace brivane::ui {

// Gives `window` the usual browser keys, acting on its page engine `page` wherever the focus is
// inside the window, the page included:
//   F5, Ctrl+R           load the page again
//   Alt+Left, Alt+Right  back, forward
//   Escape               stop loading (the key still reaches the page and its dialogs)
//   Ctrl+L               `focus_address_box`, which tells whether the window has an address
//                        box to focus
//   Ctrl+F, F3, Shift+F3 find in the page, next and previous match
//   Ctrl+plus, Ctrl+minus, Ctrl+0   zoom the page in, out, back to 100 %
//   Ctrl+P               print the page
void install_browser_keys(Gtk::Window& window, engine::Engine& page,
                          std::function<bool()> focus_address_box);

}  // namespace brivane::ui
