#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brivane::core {

// The most characters a search of selected text sends. Words to look up are a few dozen
// characters; a selection longer than this is a piece of the page, not a search, and a page
// must not make the program build requests of any size.
inline constexpr std::size_t kMostSelectedWords = 1000;

// The words a search box takes from `selected`, text selected on a page (UTF-8, possibly
// invalid): each run of white space (line breaks, tabs, no-break and ideographic spaces
// included) becomes one space, white space at either end goes, control characters go, and the
// rest is cut after kMostSelectedWords characters. Empty when nothing but white space was
// selected.
std::string words_from_selection(std::string_view selected);

}  // namespace brivane::core
