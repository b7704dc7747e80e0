#include "typed_address.h"

#include <glib.h>

#include <algorithm>

#include "web_address.h"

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

// True when `text` starts with a scheme and its colon ("https:", "about:"), not with a host and
// a port ("localhost:8080").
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

bool is_script_address(std::string_view text) {
  constexpr std::string_view kScript = "javascript:";
  return text.size() >= kScript.size() &&
         g_ascii_strncasecmp(text.data(), kScript.data(), kScript.size()) == 0;
}

std::string escaped_non_ascii(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      escaped += c;
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      escaped += '%';
      escaped += kHex[static_cast<unsigned char>(c) >> 4];
      escaped += kHex[static_cast<unsigned char>(c) & 0xF];
    }
  }
  return escaped;
}

// A web address as the engine sends it: an international host name in its ASCII form, every
// other non-ASCII byte escaped. A host that is no valid international name is left for the
// engine to judge.
std::string sendable(std::string_view address) {
  const auto parts = split_web_address(address);
  if (!parts) {
    return std::string(address);
  }
  std::string host(parts->host);
  const bool ascii_host = std::all_of(host.begin(), host.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii_host) {
    host = host_to_ascii(host).value_or(host);
  }
  return escaped_non_ascii(parts->head) + host + escaped_non_ascii(parts->tail);
}

}  // namespace

std::optional<std::string> address_to_load(std::string_view typed, GoRule rule) {
  if (rule == GoRule::None) {
    return std::nullopt;
  }
  const auto first = typed.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return "about:blank";
  }
  typed = typed.substr(first, typed.find_last_not_of(kSpace) - first + 1);
  if (!has_scheme(typed)) {
    return sendable("http://" + std::string(typed));
  }
  if (is_script_address(typed)) {
    return std::nullopt;
  }
  return sendable(typed);
}

}  // namespace brivane::core
