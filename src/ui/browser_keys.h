#pragma once

namespace brivane::ui {

class BrowserWindow;

// Gives `window` the usual browser keys, acting on its own page engine wherever the focus is
// inside the window, the page included:
//   F5, Ctrl+R           load the page again
//   Alt+Left, Alt+Right  back, forward
//   Escape               stop loading (the key still reaches the page and its dialogs)
//   Ctrl+L               the address box takes the focus with its text selected, on windows
//                        whose address box can be used (those with a Go rule)
//   Ctrl+F, F3, Shift+F3 find in the page, next and previous match
//   Ctrl+plus, Ctrl+minus, Ctrl+0   zoom the page in, out, back to 100 %
//   Ctrl+P               print the page
void install_browser_keys(BrowserWindow& window);

}  // namespace brivane::ui
