#pragma once

#include <string_view>

namespace brivane::core {

// A browser window's address box at the moment the page's address may be written into it.
struct AddressBoxState {
  std::string_view page_address;  // the address of the page shown
  std::string_view box_text;      // what the box holds
  bool focused;                   // the box has the window's keyboard focus
  // The user worked in it since it was written: changed its text, selected in it, moved its
  // cursor, clicked in it, or is composing text in it.
  bool edited;
};

// Whether the page's address is written into the box: only when that changes the box's text,
// and never while the user is editing the box (it has the focus and the user worked in it), so
// that what is typed, the selection, the cursor and an input method's composition stay as they
// are.
bool address_box_takes_page_address(const AddressBoxState& box);

}  // namespace brivane::core
