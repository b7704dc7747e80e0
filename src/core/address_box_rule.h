#pragma once

#include <string_view>

namespace brivane::core {

// A browser window's address box at the moment the page's address may be written into it.
struct AddressBoxState {
  std::string_view page_address;  // the address of the page shown
  std::string_view box_text;      // what the box holds
  bool focused;                   // the box has the window's keyboard focus
  bool edited;  // the user changed its text (or is composing text in it) since it was written
};

// Whether the page's address is written into the box: only when that changes the box's text,
// and never while the user is editing the box (it has the focus and the user changed its text),
// so that what is typed, the cursor and an input method's composition stay as they are.
bool address_box_takes_page_address(const AddressBoxState& box);

}  // namespace brivane::core
