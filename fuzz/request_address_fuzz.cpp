// Feeds the request addresses arbitrary words and page addresses (any bytes, invalid UTF-8 and
// NULs included).
//
// For every kind of request (each search service with each dictionary code, each Google mode,
// the translation) the words never move the request's fixed pieces: the request starts and
// ends as it does for plain words, splitting its query at "&" gives as many parameters, and
// percent-decoding the part in between gives back exactly the words' bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "request_address.h"

namespace {

using namespace brivane::core;

[[noreturn]] void fail(const char* what, std::string_view request, std::string_view words) {
  std::fprintf(stderr, "request_address_fuzz: %s\n  request: %.*s\n  words:", what,
               static_cast<int>(request.size()), request.data());
  for (const unsigned char byte : words) {
    std::fprintf(stderr, " %02X", byte);
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

using Request = std::function<std::string(std::string_view words)>;

// The fixed pieces of one kind of request, found by asking for two different plain words:
// the two requests agree exactly up to where the words go and again after them.
struct Frame {
  std::string start;
  std::string end;
  std::size_t parameters;
};

std::size_t parameter_count(std::string_view request) {
  const std::size_t question = request.find('?');
  if (question == std::string_view::npos) {
    return 0;
  }
  std::size_t count = 1;
  for (const char c : request.substr(question + 1)) {
    count += c == '&';
  }
  return count;
}

Frame frame_of(const Request& request) {
  const std::string x = request("x");
  const std::string y = request("y");
  if (x.size() != y.size()) {
    fail("one plain letter changed the request's length", x, "y");
  }
  std::size_t start = 0;
  while (start < x.size() && x[start] == y[start]) {
    ++start;
  }
  if (start == x.size() || x.compare(start + 1, std::string::npos, y, start + 1) != 0) {
    fail("a plain letter is not in the request once, as itself", x, "x");
  }
  const std::string start_piece = x.substr(0, start);
  if (!start_piece.starts_with("http://") || start_piece.find('?') == std::string::npos) {
    fail("the request does not start with an http address and a query", x, "x");
  }
  return {start_piece, x.substr(start + 1), parameter_count(x)};
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Percent-decodes a query value the way a web server does; nothing for a value holding anything
// but unreserved characters and %XX, since the rest would change how the query splits.
std::optional<std::string> decode(std::string_view value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%') {
      if (i + 2 >= value.size()) {
        return std::nullopt;
      }
      const int high = hex_digit(value[i + 1]);
      const int low = hex_digit(value[i + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (unreserved(static_cast<unsigned char>(value[i]))) {
      bytes += value[i];
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

void check(const Request& request, const Frame& frame, std::string_view words) {
  const std::string made = request(words);
  if (!made.starts_with(frame.start)) {
    fail("the words changed the fixed start", made, words);
  }
  if (made.size() < frame.start.size() + frame.end.size() || !made.ends_with(frame.end)) {
    fail("the words changed the fixed end", made, words);
  }
  if (parameter_count(made) != frame.parameters) {
    fail("the words changed the number of parameters", made, words);
  }
  const std::string_view value = std::string_view(made).substr(
      frame.start.size(), made.size() - frame.start.size() - frame.end.size());
  const auto decoded = decode(value);
  if (!decoded || *decoded != words) {
    fail("the words do not decode back from the request", made, words);
  }
}

// Every kind of request the program makes, with its fixed pieces.
std::vector<std::pair<Request, Frame>> all_requests() {
  std::vector<Request> requests;
  for (const Service service :
       {Service::YahooJapan, Service::Infoseek, Service::MsnJapan, Service::Dictionary}) {
    for (const std::string_view code : {"", "KO", "EW", "WE"}) {
      requests.push_back(
          [service, code](std::string_view words) { return search_request(service, words, code); });
    }
  }
  // Each Google mode's prefix and suffix, and the never-set mode's empty prefix with each suffix.
  std::vector<std::string_view> prefixes{""};
  std::vector<std::string_view> suffixes{""};
  for (const ModeOption& option : mode_options()) {
    if (option.google_prefix) {
      prefixes.push_back(*option.google_prefix);
    }
    if (option.google_suffix) {
      suffixes.push_back(*option.google_suffix);
    }
  }
  for (const std::string_view prefix : prefixes) {
    for (const std::string_view suffix : suffixes) {
      requests.push_back([prefix, suffix](std::string_view words) {
        return google_request(prefix, words, suffix);
      });
    }
  }
  requests.push_back([](std::string_view page) { return translation_request(page); });

  std::vector<std::pair<Request, Frame>> framed;
  for (auto& request : requests) {
    Frame frame = frame_of(request);
    framed.emplace_back(std::move(request), std::move(frame));
  }
  // A mode's own prefix and suffix stand at the two ends of its request.
  for (const ModeOption& option : mode_options()) {
    if (option.google_prefix && option.google_suffix) {
      const std::string made = google_request(*option.google_prefix, "x", *option.google_suffix);
      if (!made.starts_with(*option.google_prefix) || !made.ends_with(*option.google_suffix)) {
        fail("a Google mode's request does not keep its prefix and suffix", made, "x");
      }
    }
  }
  return framed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto requests = all_requests();
  const std::string_view words(reinterpret_cast<const char*>(data), size);
  for (const auto& [request, frame] : requests) {
    check(request, frame, words);
  }
  return 0;
}
