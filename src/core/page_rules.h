#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brivane::core {

// Whether a page's request for a new window may load `target` in the page's own view. Only a
// request the user started (a click or key on the page), only for an http or https address,
// and only from the page itself or a frame of the same origin: `requester` is the address the
// engine names as the request's referrer, which a frame of another site cannot make look like
// `page`. A request whose requester is unknown (a page that sends no referrer) is refused too.
bool may_open_in_same_view(std::string_view target, std::string_view requester,
                           std::string_view page, bool user_gesture);

// True when `a` and `b` are the same page, apart from their #fragments.
bool same_document(std::string_view a, std::string_view b);

// True for an http or https address with a host.
bool is_web_address(std::string_view address);

// True for an address that another program opens, not the page engine: a link to write mail
// ("mailto:"), to call ("tel:") and the like. The engine's own kinds, and "file:" and
// "javascript:", which must never be handed to another program, are not.
bool is_for_another_program(std::string_view address);

// The host name of an http or https address, to look up ahead of its request; none when the
// address names no host, or names it by number (nothing to look up).
std::optional<std::string> host_name_to_look_up(std::string_view address);

// Where a connection to the server of an http or https address goes: its scheme, host and
// port, as "scheme://host:port/"; none for any other address.
std::optional<std::string> origin_to_connect(std::string_view address);

// The host of `address`, in lower case, which stands for its site where downloads are counted;
// empty for an address without a host.
std::string site_of(std::string_view address);

// Limits what a page may ask for again and again (script dialogs, print requests): at most
// kAllowed within kWithin; after that, nothing more until the user navigates (reset()).
class RequestFlood {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kAllowed = 3;
  static constexpr std::chrono::seconds kWithin{10};

  // Records a request at `now` and tells whether it may be shown.
  bool allow(Clock::time_point now);
  // The user navigated: the page (or the next one) starts afresh.
  void reset();

 private:
  std::deque<Clock::time_point> recent_;
  bool stopped_ = false;
};

// Paces connections opened ahead of a request: at most one to each origin within kEvery. The
// network library closes a connection no request has used after 3 to 4 s, so a sign of intent
// that comes later opens the next one: while the user keeps typing, the connection is there when
// they click, and a server sees at most one unused connection from us every kEvery. What it
// remembers is only the origins of the last kEvery.
class ConnectionPacing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kEvery{4};

  // Records a connection to `origin` at `now`, when one may be opened; tells whether it may.
  bool allow(const std::string& origin, Clock::time_point now);

 private:
  std::map<std::string, Clock::time_point> opened_;
};

// Which downloads a page may start: one for each user gesture on the page (a gesture that led
// to a new page is spent), and without any gesture one per page load, and no more than
// kWithoutGesturePerSite from one site within kSiteWindow, however often its pages load
// themselves again. Anything beyond is dropped.
class DownloadAllowance {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kWithoutGesturePerSite = 3;
  static constexpr std::chrono::minutes kSiteWindow{1};

  // The user clicked or pressed a key that started a navigation or download on the page.
  void user_gesture() { gesture_credits_ = 1; }
  // A new page was loaded.
  void page_loaded() {
    gesture_credits_ = 0;
    ungestured_used_ = false;
  }
  // A download starts from a page of `site` (its host) at `now`; tells whether it may go on.
  bool allow(std::string_view site, Clock::time_point now);

 private:
  int gesture_credits_ = 0;
  bool ungestured_used_ = false;
  // Downloads without a gesture, by site, within the last kSiteWindow.
  std::map<std::string, std::deque<Clock::time_point>, std::less<>> by_site_;
};

}  // namespace brivane::core
