#include "typed_address.h"

namespace brivane::core {
namespace {

constexpr std::string_view kSpace = " \t\r\n";

bool is_ascii_alpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_scheme_char(char c) {
  return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '.' || c == '-';
}

}  // namespace

bool has_scheme(std::string_view text) {
  if (text.empty() || !is_ascii_alpha(text.front())) {
    return false;
  }
  std::size_t i = 1;
  while (i < text.size() && is_scheme_char(text[i])) {
    ++i;
  }
  if (i == text.size() || text[i] != ':') {
    return false;
  }
  return i + 1 == text.size() || !is_ascii_digit(text[i + 1]);
}

std::string web_address_from_typed(std::string_view text) {
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return "about:blank";
  }
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  if (has_scheme(text)) {
    return std::string(text);
  }
  return "http://" + std::string(text);
}

}  // namespace brivane::core
