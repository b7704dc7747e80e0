/*
 * Decides, from one snapshot of the box, whether writing the page's address would change it.
 */
#include "address_box_rule.h"

namespace brivane::core {

bool address_box_takes_page_address(const AddressBoxState& box) {
  return box.box_text != box.page_address && !(box.focused && box.edited);
}

}  // namespace brivane::core
