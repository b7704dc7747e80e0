/*
 * Parses addresses with GLib's GUri to tell web addresses from those for other programs, and to
 * give hosts to look up, origins to connect to and sites. It also holds three separate rate
 * limiters that callers feed with steady-clock times. Each limiter keeps only its own recent times
 * and drops those older than its window when it checks, which keeps it small. An address that does
 * not parse gives false, nothing or an empty string, never an error.
 */
#include "page_rules.h"

#include <glib.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace brivane::core {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

UriPtr parsed(std::string_view address) {
  // g_uri_parse returns null for a relative or malformed address, and every caller tests the
  // pointer before using it.
  return UriPtr(g_uri_parse(std::string(address).c_str(), G_URI_FLAGS_NONE, nullptr));
}

bool is_web_scheme(GUri& uri) {
  const char* scheme = g_uri_get_scheme(&uri);
  return g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    c = g_ascii_tolower(c);
  }
  return text;
}

// The port of a web address, filled in when the address leaves it out.
int port_of(GUri& uri, const std::string& scheme) {
  const int port = g_uri_get_port(&uri);
  return port > 0 ? port : (scheme == "https" ? 443 : 80);
}

// Scheme, host and port, the port filled in when the address leaves it out.
std::string origin_of(GUri& uri) {
  const std::string scheme = ascii_lower(g_uri_get_scheme(&uri));
  const char* host = g_uri_get_host(&uri);
  return scheme + "://" + ascii_lower(host != nullptr ? host : "") + ":" +
         std::to_string(port_of(uri, scheme));
}

}  // namespace

bool same_document(std::string_view a, std::string_view b) {
  // Only the text before the first '#' is compared: "p?q#x" and "p?q#y" are the same document,
  // while "p?q" and "p?r" are not.
  return a.substr(0, a.find('#')) == b.substr(0, b.find('#'));
}

bool is_web_address(std::string_view address) {
  const UriPtr uri = parsed(address);
  return uri && is_web_scheme(*uri) && g_uri_get_host(uri.get()) != nullptr &&
         *g_uri_get_host(uri.get()) != '\0';
}

bool is_for_another_program(std::string_view address) {
  // What the engine shows itself, or runs, or must never hand out.
  static constexpr std::string_view kNotHandedOut[] = {"http",
                                                       "https",
                                                       "file",
                                                       "about",
                                                       "data",
                                                       "blob",
                                                       "javascript",
                                                       "ws",
                                                       "wss",
                                                       "webkit",
                                                       "webkit-pdfjs-viewer",
                                                       "resource",
                                                       "view-source",
                                                       "filesystem"};
  const std::string text(address);
  // The returned scheme is allocated by GLib and freed below; a name with no scheme, such as
  // "example.com", gives null.
  char* scheme = g_uri_parse_scheme(text.c_str());
  if (scheme == nullptr) {
    return false;
  }
  const std::string lower = ascii_lower(scheme);
  g_free(scheme);
  return std::find(std::begin(kNotHandedOut), std::end(kNotHandedOut), lower) ==
         std::end(kNotHandedOut);
}

std::optional<std::string> host_name_to_look_up(std::string_view address) {
  const UriPtr uri = parsed(address);
  if (!uri || !is_web_scheme(*uri)) {
    return std::nullopt;
  }
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0' || g_hostname_is_ip_address(host)) {
    return std::nullopt;
  }
  return ascii_lower(host);
}

std::optional<std::string> origin_to_connect(std::string_view address) {
  const UriPtr uri = parsed(address);
  if (!uri || !is_web_scheme(*uri)) {
    return std::nullopt;
  }
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0') {
    return std::nullopt;
  }
  const std::string scheme = ascii_lower(g_uri_get_scheme(uri.get()));
  // Joining puts an IPv6 address in brackets.
  gchar* origin = g_uri_join(G_URI_FLAGS_NONE, scheme.c_str(), nullptr, ascii_lower(host).c_str(),
                             port_of(*uri, scheme), "/", nullptr, nullptr);
  std::string joined = origin;
  g_free(origin);
  return joined;
}

std::string site_of(std::string_view address) {
  const UriPtr uri = parsed(address);
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  // Unlike the other checks, this accepts any scheme that has a host.
  return host != nullptr ? ascii_lower(host) : "";
}

bool may_open_in_same_view(std::string_view target, std::string_view requester,
                           std::string_view page, bool user_gesture) {
  if (!user_gesture || !is_web_address(target) || !is_web_address(requester) ||
      !is_web_address(page)) {
    return false;
  }
  return origin_of(*parsed(requester)) == origin_of(*parsed(page));
}

bool ConnectionPacing::allow(const std::string& origin, Clock::time_point now) {
  // Old entries go first, so emplace fails only for an origin opened less than kEvery ago: opened
  // at 0 s, refused at 3.9 s, allowed again at 4 s.
  std::erase_if(opened_, [now](const auto& entry) { return now - entry.second >= kEvery; });
  return opened_.emplace(origin, now).second;
}

bool RequestFlood::allow(Clock::time_point now) {
  // Once tripped, the limiter refuses until reset(), even after kWithin has passed.
  if (stopped_) {
    return false;
  }
  while (!recent_.empty() && now - recent_.front() >= kWithin) {
    recent_.pop_front();
  }
  recent_.push_back(now);
  // Requests at 0, 1 and 2 s pass, and a fourth at 3 s makes the count 4, above kAllowed, so it is
  // refused and all later ones are too.
  if (static_cast<int>(recent_.size()) > kAllowed) {
    stopped_ = true;
    return false;
  }
  return true;
}

void RequestFlood::reset() {
  recent_.clear();
  stopped_ = false;
}

bool DownloadAllowance::allow(std::string_view site, Clock::time_point now) {
  // user_gesture sets the credit to 1 rather than adding to it, so two gestures before a download
  // still allow one. A download on a credit is not counted against the site.
  if (gesture_credits_ > 0) {
    --gesture_credits_;
    return true;
  }
  // Old entries go, and with them sites that started nothing lately, so this stays small.
  for (auto entry = by_site_.begin(); entry != by_site_.end();) {
    auto& times = entry->second;
    while (!times.empty() && now - times.front() >= kSiteWindow) {
      times.pop_front();
    }
    entry = times.empty() ? by_site_.erase(entry) : std::next(entry);
  }
  // Only one download without a gesture per page load, until page_loaded clears the flag.
  if (ungestured_used_) {
    return false;
  }
  auto found = by_site_.find(site);
  // A site with kWithoutGesturePerSite ungestured downloads in the last minute is refused even on
  // a freshly loaded page.
  if (found != by_site_.end() &&
      found->second.size() >= static_cast<std::size_t>(kWithoutGesturePerSite)) {
    return false;
  }
  ungestured_used_ = true;
  // The transparent comparator lets find take a string_view, but inserting needs a std::string
  // key.
  by_site_[std::string(site)].push_back(now);
  return true;
}

}  // namespace brivane::core
