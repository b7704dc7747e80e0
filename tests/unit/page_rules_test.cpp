// What a page may ask of the browser: new windows, dialogs, print requests, downloads.
#include "page_rules.h"
#include "zoom_steps.h"

#include <gtest/gtest.h>

#include <chrono>

namespace brivane::core {
namespace {

using namespace std::chrono_literals;

TEST(PageRules, ANewWindowLoadsInTheSameViewOnlyOnTheUsersRequestFromThePageItself) {
  const char* page = "http://news.test/today";
  const struct {
    const char* target;
    const char* requester;
    bool gesture;
    bool allowed;
  } cases[] = {
      {"http://news.test/story", "http://news.test/today", true, true},
      {"https://other.test/", "http://news.test/", true, true},  // the page may link anywhere
      {"HTTP://other.test/", "http://NEWS.test:80/x", true, true},
      // Without the user's click or key, nothing opens.
      {"http://news.test/story", "http://news.test/today", false, false},
      // Only web addresses.
      {"file:///etc/passwd", "http://news.test/today", true, false},
      {"file:///", "http://news.test/today", true, false},
      {"data:text/html,<script>alert(1)</script>", "http://news.test/", true, false},
      {"webkit://gpu", "http://news.test/", true, false},
      {"javascript:alert(1)", "http://news.test/", true, false},
      {"about:blank", "http://news.test/", true, false},
      {"http:///nohost", "http://news.test/", true, false},
      // A frame of another origin, or a requester the engine could not name.
      {"http://news.test/story", "http://ads.test/frame", true, false},
      {"http://news.test/story", "https://news.test/", true, false},      // another scheme
      {"http://news.test/story", "http://news.test:8080/", true, false},  // another port
      {"http://news.test/story", "", true, false},
      {"http://news.test/story", "not an address", true, false},
  };
  for (const auto& [target, requester, gesture, allowed] : cases) {
    EXPECT_EQ(may_open_in_same_view(target, requester, page, gesture), allowed)
        << target << " from " << requester << (gesture ? " with" : " without") << " a gesture";
  }
  // A blank view has no page to open anything from.
  EXPECT_FALSE(may_open_in_same_view("http://news.test/", "http://news.test/", "", true));
}

TEST(PageRules, SameDocumentIgnoresOnlyTheFragment) {
  EXPECT_TRUE(same_document("http://a.test/p#one", "http://a.test/p#two"));
  EXPECT_TRUE(same_document("http://a.test/p", "http://a.test/p#top"));
  EXPECT_FALSE(same_document("http://a.test/p?x#one", "http://a.test/p#one"));
  EXPECT_FALSE(same_document("http://bank.test/login", "http://a.test/p"));
}

TEST(PageRules, OnlyHostNamesOfWebAddressesAreLookedUpAhead) {
  const struct {
    const char* address;
    const char* host;  // nullptr: nothing to look up
  } cases[] = {
      {"http://search.yahoo.co.jp/bin/search?p=%E7%8C%AB", "search.yahoo.co.jp"},
      {"https://Dictionary.Infoseek.co.jp:8443/", "dictionary.infoseek.co.jp"},
      {"http://xn--wgv71a.jp/", "xn--wgv71a.jp"},
      // Numbers need no lookup.
      {"http://127.0.0.1:8080/", nullptr},
      {"http://[::1]/", nullptr},
      // Not a web address, or no host.
      {"file:///etc/hosts", nullptr},
      {"javascript:alert(1)", nullptr},
      {"http:///nohost", nullptr},
      {"", nullptr},
      {"search.yahoo.co.jp", nullptr},
  };
  for (const auto& [address, host] : cases) {
    const auto found = host_name_to_look_up(address);
    if (host == nullptr) {
      EXPECT_EQ(found, std::nullopt) << address;
    } else {
      EXPECT_EQ(found, host) << address;
    }
  }
}

TEST(PageRules, ConnectionsGoToTheOriginOfWebAddressesOnly) {
  const struct {
    const char* address;
    const char* origin;  // nullptr: no connection
  } cases[] = {
      // Only the server: neither the path nor the query (the user's words) is kept.
      {"http://search.yahoo.co.jp/bin/search?p=%E7%8C%AB", "http://search.yahoo.co.jp:80/"},
      {"HTTPS://Dictionary.Infoseek.co.jp/Kokugo", "https://dictionary.infoseek.co.jp:443/"},
      {"https://example.jp:8443/x#y", "https://example.jp:8443/"},
      {"http://user:secret@example.jp/", "http://example.jp:80/"},
      {"http://127.0.0.1:8080/page", "http://127.0.0.1:8080/"},
      {"http://[::1]:8080/", "http://[::1]:8080/"},
      {"file:///etc/hosts", nullptr},
      {"javascript:alert(1)", nullptr},
      {"about:blank", nullptr},
      {"http:///nohost", nullptr},
      {"", nullptr},
  };
  for (const auto& [address, origin] : cases) {
    const auto found = origin_to_connect(address);
    if (origin == nullptr) {
      EXPECT_EQ(found, std::nullopt) << address;
    } else {
      EXPECT_EQ(found, origin) << address;
    }
  }
}

TEST(ConnectionPacing, OnePerOriginWithinFourSeconds) {
  ConnectionPacing pacing;
  const auto t = ConnectionPacing::Clock::time_point{} + 1h;
  EXPECT_TRUE(pacing.allow("http://a.jp:80/", t));
  EXPECT_FALSE(pacing.allow("http://a.jp:80/", t + 1s));
  EXPECT_TRUE(pacing.allow("http://b.jp:80/", t + 1s)) << "another origin has its own pace";
  EXPECT_FALSE(pacing.allow("http://a.jp:80/", t + 3999ms));
  // Refused ones do not start the time again.
  EXPECT_TRUE(pacing.allow("http://a.jp:80/", t + 4s));
  EXPECT_FALSE(pacing.allow("http://b.jp:80/", t + 4s));
  EXPECT_TRUE(pacing.allow("http://b.jp:80/", t + 5s));
}

TEST(PageRules, OnlyLinksForOtherProgramsAreHandedToTheDesktop) {
  const struct {
    const char* address;
    bool for_another_program;
  } cases[] = {
      {"mailto:someone@example.jp", true},
      {"MAILTO:someone@example.jp", true},
      {"tel:+81-3-1234-5678", true},
      {"sms:+81312345678", true},
      {"magnet:?xt=urn:btih:0", true},
      {"http://example.jp/", false},
      {"HTTPS://example.jp/", false},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,x", false},
      {"blob:http://example.jp/0", false},
      {"about:blank", false},
      {"webkit://gpu", false},
      {"view-source:http://example.jp/", false},
      {"no scheme at all", false},
      {"", false},
  };
  for (const auto& [address, for_another_program] : cases) {
    EXPECT_EQ(is_for_another_program(address), for_another_program) << address;
  }
}

TEST(RequestFlood, ThreeWithinTenSecondsThenNoneUntilTheUserNavigates) {
  RequestFlood flood;
  const auto t = RequestFlood::Clock::time_point{} + 1h;
  EXPECT_TRUE(flood.allow(t));
  EXPECT_TRUE(flood.allow(t + 1s));
  EXPECT_TRUE(flood.allow(t + 2s));
  EXPECT_FALSE(flood.allow(t + 3s));
  // Stopped stays stopped, however long the page waits.
  EXPECT_FALSE(flood.allow(t + 1h));
  flood.reset();
  EXPECT_TRUE(flood.allow(t + 1h));
}

TEST(RequestFlood, RequestsSpreadOutAreNeverAFlood) {
  RequestFlood flood;
  auto t = RequestFlood::Clock::time_point{} + 1h;
  for (int i = 0; i < 20; ++i, t += 4s) {
    EXPECT_TRUE(flood.allow(t)) << i;
  }
}

TEST(DownloadAllowance, OnePerGestureAndOneWithoutAGesturePerPage) {
  DownloadAllowance allowance;
  const auto now = DownloadAllowance::Clock::now();
  const auto allow = [&] { return allowance.allow("a.example", now); };
  EXPECT_TRUE(allow());   // the page's one download of its own
  EXPECT_FALSE(allow());  // and no more
  EXPECT_FALSE(allow());
  allowance.user_gesture();
  allowance.user_gesture();  // gestures do not pile up
  EXPECT_TRUE(allow());
  EXPECT_FALSE(allow());
  allowance.page_loaded();
  EXPECT_TRUE(allow());
  EXPECT_FALSE(allow());
  // A gesture that loaded a new page gives that page no extra download.
  allowance.user_gesture();
  allowance.page_loaded();
  EXPECT_TRUE(allow());
  EXPECT_FALSE(allow());
}

// A page that loads itself again and again gets three downloads of its own a minute from its
// site, while another site and the user's own clicks are not held back by it.
TEST(DownloadAllowance, WithoutAGestureAtMostThreePerSiteAMinute) {
  DownloadAllowance allowance;
  const auto start = DownloadAllowance::Clock::now();
  int allowed = 0;
  for (int load = 0; load < 30; ++load) {
    allowance.page_loaded();
    allowed += allowance.allow("reloader.example", start + load * std::chrono::milliseconds(400));
  }
  EXPECT_EQ(allowed, 3);
  const auto later = start + std::chrono::seconds(12);
  allowance.page_loaded();
  EXPECT_TRUE(allowance.allow("other.example", later));
  allowance.user_gesture();
  EXPECT_TRUE(allowance.allow("reloader.example", later));
  // A minute after the first, the site may start one again.
  allowance.page_loaded();
  EXPECT_FALSE(allowance.allow("reloader.example", start + std::chrono::seconds(59)));
  allowance.page_loaded();
  EXPECT_TRUE(allowance.allow("reloader.example", start + std::chrono::seconds(61)));
}

TEST(ZoomSteps, StepThroughTheCommonLevelsAndStopAtTheEnds) {
  const struct {
    double current;
    int steps;
    double expected;
  } cases[] = {
      {1.0, 1, 1.1},  {1.0, -1, 0.9},  {1.0, 3, 1.33}, {0.9, 1, 1.0},
      {1.05, 1, 1.1}, {1.05, -1, 1.0},  // between steps: the nearest in that direction
      {3.0, 1, 3.0},  {0.3, -1, 0.3},   // the ends hold
      {5.0, -1, 3.0}, {0.1, 1, 0.3},    // from outside the range, back into it
      {1.0, 0, 1.0},
  };
  for (const auto& [current, steps, expected] : cases) {
    EXPECT_DOUBLE_EQ(zoom_step(current, steps), expected) << current << " by " << steps;
  }
}

}  // namespace
}  // namespace brivane::core
