// When the address box takes the page's address: never while the user is editing it, and never
// when that would not change its text.
#include "address_box_rule.h"

#include <gtest/gtest.h>

namespace brivane::core {
namespace {

// One case: the page's address, the box's text, whether the box has focus, whether the user edited
// it, the expected answer, and the reason printed on failure.
struct FollowCase {
  const char* page;
  const char* box;
  bool focused;
  bool edited;
  bool writes;
  const char* why;
};

TEST(AddressBoxRule, WritesThePageAddressOnlyWhenItChangesTheTextAndTheUserIsNotEditing) {
  // Focus alone never stops a write, and an edit alone does not either, as the last row shows.
  // Only focus and editing together block it, and equal texts block it always.
  const FollowCase cases[] = {
      {"http://b.test/", "http://a.test/", false, false, true, "the page moved on"},
      {"", "http://a.test/", false, false, true, "a blank page empties the box"},
      {"http://b.test/", "", false, false, true, "a box that starts empty fills"},
      {"http://a.test/", "http://a.test", false, false, true, "a slash more is another text"},
      {"http://a.test/", "http://a.test/", false, false, false,
       "the same text: writing it again would only move the cursor"},
      {"http://a.test/", "http://a.test/", true, false, false, "the same text, in focus"},
      {"http://b.test/", "http://a.test/", true, false, true,
       "the focus alone (Ctrl+L, a click) does not stop the box following"},
      {"http://b.test/", "http://a.test/x", true, true, false, "the user is typing"},
      {"http://b.test/", "", true, true, false, "the user emptied the box to type"},
      {"http://b.test/", "http://b.test/", true, true, false, "typed the page's own address"},
      {"http://b.test/", "typed", false, true, true, "typed, then left the box"},
  };
  // The structured binding follows the field order of FollowCase.
  for (const auto& [page, box, focused, edited, writes, why] : cases) {
    // The braces build the rule's input in the order page, box, focused, edited.
    EXPECT_EQ(address_box_takes_page_address({page, box, focused, edited}), writes)
        << why << ": page \"" << page << "\", box \"" << box << "\"";
  }
}

}  // namespace
}  // namespace brivane::core
