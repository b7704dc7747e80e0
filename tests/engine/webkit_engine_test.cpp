#include "readable_address.h"
#include "typed_address.h"
#include "webkit_engines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_in_window.h"
#include "support/main_loop.h"
#include "support/page_processes.h"
#include "support/page_server.h"
#include "support/xdotool.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using brivane::testing::holds_for;
using brivane::testing::html_page;
using brivane::testing::let_late_work_run;
using brivane::testing::move_pointer;
using brivane::testing::page_processes;
using brivane::testing::PageServer;
using brivane::testing::Reply;
using brivane::testing::run_until;
using brivane::testing::started_since;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::Field;
using ::testing::Ge;
using ::testing::Le;
using ::testing::PrintToString;

// The page most tests load: the link to /other fills its top 300 pixels and nothing else, for
// the pointer test.
Reply linked_page(const std::string& title) {
  return {html_page(title,
                    "<style>body{margin:0}</style>"
                    "<a href=\"/other\" style=\"display:block;height:300px\">other</a>")};
}

// A port on 127.0.0.1 where nothing listens: taken from a server that is then closed.
int closed_port() {
  PageServer gone;
  return gone.port();
}

// Tells whether a GObject still exists, without keeping it alive.
class Liveness {
 public:
  explicit Liveness(gpointer object) : object_(object) {
    g_object_add_weak_pointer(G_OBJECT(object_), &object_);
  }
  ~Liveness() {
    if (object_ != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
    }
  }
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  bool alive() const { return object_ != nullptr; }

 private:
  gpointer object_;
};

// The handlers connected to `instance`. GLib numbers handlers from 1 up, across all objects, so
// each one made so far is looked for on it.
std::vector<gulong> handlers_on(gpointer instance) {
  const gulong newest = g_signal_connect(instance, "notify", G_CALLBACK(+[] {}), nullptr);
  g_signal_handler_disconnect(instance, newest);
  std::vector<gulong> found;
  for (gulong id = 1; id < newest; ++id) {
    if (g_signal_handler_is_connected(instance, id)) {
      found.push_back(id);
    }
  }
  return found;
}

// The handlers WebKit itself connects to a view like `view` (of its session) as it makes it.
std::size_t handlers_of_a_view_like(GObject* view) {
  GObject* session = nullptr;
  g_object_get(view, "network-session", &session, nullptr);
  GObject* bare = G_OBJECT(
      g_object_ref_sink(g_object_new(G_OBJECT_TYPE(view), "network-session", session, nullptr)));
  const std::size_t count = handlers_on(bare).size();
  g_object_unref(bare);
  g_object_unref(session);
  return count;
}

// What the test sees at the moment the engine tells where its page stands.
struct Notice {
  std::string text;
  std::string location;
  bool loading;
  std::string title;
};

void PrintTo(const Notice& notice, std::ostream* out) {
  *out << "{text \"" << notice.text << "\", location \"" << notice.location << "\", "
       << (notice.loading ? "loading" : "idle") << ", title \"" << notice.title << "\"}";
}

// The engine in its window, with everything it tells recorded.
class WebKitEngineTest : public testing::EngineInWindow {
 protected:
  void SetUp() override {
    EngineInWindow::SetUp();
    server_.on("/page", linked_page("page"));
    server_.on("/redirect", testing::redirect("/final"));
    engine_->signal_location_changed().connect([this](const std::string& address) {
      notices_.push_back({address, engine_->location_url(), loading(), title()});
    });
    engine_->signal_link_hovered().connect(
        [this](const std::optional<std::string>& link) { links_.push_back(link); });
    engine_->signal_load_progress().connect([this](double progress) {
      progress_.push_back(progress);
      loading_when_told_.push_back(loading());
    });
    engine_->signal_load_started().connect([this] {
      ++loads_started_;
      progress_when_started_ = progress_.size();
    });
    engine_->signal_load_finished().connect([this] {
      progress_.push_back(kFinished);
      loading_when_told_.push_back(loading());
    });
  }

  std::string view_uri() const { return string_property("uri"); }

  // Stands for load_finished among the progress told.
  static constexpr double kFinished = -1;

  std::vector<Notice> notices_;
  std::vector<std::optional<std::string>> links_;
  std::vector<double> progress_;
  std::vector<bool> loading_when_told_;
  int loads_started_ = 0;
  std::size_t progress_when_started_ = 0;  // how much progress had been told when one started
};

TEST_F(WebKitEngineTest, ANewViewIsBlank) {
  EXPECT_EQ(engine_->location_url(), "");
}

// Preparing a view for a page starts its process ahead, without showing or keeping anything:
// the page then loads on that process, and Back has no blank page to go to.
TEST_F(WebKitEngineTest, APreparedViewStartsItsPageProcessAheadAndThePageUsesIt) {
  const std::set<int> before = page_processes();
  const auto started = [&before] { return started_since(before); };
  EXPECT_FALSE(engine_->page_process_answered());
  engine_->prepare_for(server_.url("/page"));
  ASSERT_TRUE(run_until([&] { return started().size() == 1; }, 10s)) << "no page process started";
  EXPECT_TRUE(run_until([&] { return engine_->page_process_answered(); }, 10s))
      << "the started process was never told as answering";
  const std::set<int> prepared = started();
  engine_->prepare_for(server_.url("/other"));
  EXPECT_TRUE(holds_for(
      [&] {
        return engine_->location_url().empty() && notices_.empty() && server_.all_requests() == 0;
      },
      500ms))
      << "nothing is shown, reported or asked for while nothing is shown: at \""
      << engine_->location_url() << "\", " << notices_.size() << " notices, "
      << server_.all_requests() << " requests";
  // Page processes fork helpers that bear their name for a moment: the processes are counted
  // once the time is up.
  EXPECT_EQ(started(), prepared) << "a view is prepared once";

  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  EXPECT_EQ(started(), prepared) << "the page loaded on another process";

  // No blank page lies behind it.
  engine_->go_back();
  EXPECT_TRUE(holds_for(
      [&] { return engine_->location_url() == server_.url("/page") && title() == "page"; }, 500ms))
      << "\"" << title() << "\" at " << engine_->location_url();
}

// The program's own pages show in place of a page: as the page at an address, or standing for
// no address, and nothing is fetched from the address.
TEST_F(WebKitEngineTest, NoticePagesShowAsTheirAddressOrAsNoAddress) {
  const struct {
    const char* title;
    std::string address;
  } cases[] = {
      {"お知らせ", ""},
      {"接続できません", server_.url("/page")},
      {"もう一度", ""},
  };
  for (const auto& [notice_title, address] : cases) {
    engine_->show_notice_page(std::string("<!DOCTYPE html><meta charset=\"utf-8\"><title>") +
                                  notice_title + "</title><p>本文",
                              address);
    ASSERT_TRUE(shows(notice_title)) << "for \"" << address << "\"";
    EXPECT_EQ(engine_->location_url(), address);
  }
  EXPECT_EQ(server_.all_requests(), 0);
}

TEST_F(WebKitEngineTest, LoadsAServedPageAndReportsAsItLoads) {
  const std::string url = server_.url("/page");
  engine_->navigate(url);
  ASSERT_TRUE(shows("page"));

  EXPECT_EQ(engine_->location_url(), url);
  EXPECT_EQ(server_.requests("/page"), 1);
  // Started, committed and finished at least, each carrying the page's address.
  EXPECT_GE(notices_.size(), 3u);
  EXPECT_THAT(notices_, Contains(Field(&Notice::loading, true)));
  EXPECT_THAT(notices_, Each(Field(&Notice::text, url)));
  // The last one comes once the load has finished.
  ASSERT_FALSE(notices_.empty());
  EXPECT_FALSE(notices_.back().loading);
  EXPECT_EQ(notices_.back().location, url);
  EXPECT_TRUE(links_.empty()) << "no link was under the pointer";
  EXPECT_EQ(loads_started_, 1) << "the load's leaving is told once";
  EXPECT_LT(progress_when_started_, progress_.size()) << "told only once the load was over";

  // The progress grows while the page loads, up to all of it; the end is told once, last.
  ASSERT_GE(progress_.size(), 2u);
  EXPECT_EQ(progress_.back(), kFinished);
  EXPECT_FALSE(loading_when_told_.back());
  const std::vector<double> growing(progress_.begin(), progress_.end() - 1);
  EXPECT_THAT(growing, Each(AllOf(Ge(0.0), Le(1.0))));
  EXPECT_TRUE(std::is_sorted(growing.begin(), growing.end())) << PrintToString(growing);
  EXPECT_THAT(std::vector<bool>(loading_when_told_.begin(), loading_when_told_.end() - 1),
              Each(true));
}

// However a load ends, the end of loading is told once, after all of its progress: the page
// arrives or is stopped. A load replaced by the next one, and a failed load followed by the
// failure page shown in its place, may be told to end as well, or the view may go on from one to
// the next without stopping; the last load's end comes last.
TEST_F(WebKitEngineTest, TheEndOfLoadingIsToldOnceAndLast) {
  const std::string slow = server_.url("/slow");
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  const struct {
    const char* how;
    std::string address;
    std::function<void()> end;
    std::function<bool()> ended;  // the last load is over
    long fewest_ends, most_ends;
  } cases[] = {
      {"the page arrives", slow, [this] { server_.finish_slow_pages(); },
       [this] { return title() == "slow"; }, 1, 1},
      {"the user stops it", slow, [this] { engine_->stop(); }, [] { return true; }, 1, 1},
      {"another page replaces it", slow, [this] { engine_->navigate(server_.url("/other")); },
       [this] { return title() == "other"; }, 1, 2},
      {"it fails", refused, [] {}, [&] { return engine_->location_url() == refused; }, 1, 2},
  };
  for (const auto& [how, address, end, ended, fewest_ends, most_ends] : cases) {
    SCOPED_TRACE(how);
    engine_->navigate(server_.url("/page"));
    ASSERT_TRUE(shows("page"));
    progress_.clear();
    const int asked = server_.requests("/slow");
    engine_->navigate(address);
    if (address == slow) {
      ASSERT_TRUE(run_until([&] { return server_.requests("/slow") > asked; }));
    }
    end();
    const auto ends_told = [&] {
      return std::count(progress_.begin(), progress_.end(), kFinished);
    };
    EXPECT_TRUE(run_until([&] { return ended() && !loading() && ends_told() >= fewest_ends; }))
        << PrintToString(progress_);
    const long ends = ends_told();
    EXPECT_LE(ends, most_ends) << PrintToString(progress_);
    EXPECT_TRUE(holds_for(
        [&] { return ends_told() == ends && !progress_.empty() && progress_.back() == kFinished; },
        300ms))
        << PrintToString(progress_);
    server_.finish_slow_pages();
    ASSERT_TRUE(run_until([&] { return !loading(); }));
  }
}

// A jump within the page loads nothing, yet the address changes and must be reported.
TEST_F(WebKitEngineTest, AJumpWithinThePageReportsTheNewAddress) {
  const std::string url = server_.url("/page");
  engine_->navigate(url);
  ASSERT_TRUE(shows("page"));
  notices_.clear();

  engine_->navigate(url + "#part");
  ASSERT_TRUE(run_until([&] { return engine_->location_url() == url + "#part"; }));
  EXPECT_THAT(notices_, Contains(Field(&Notice::text, url + "#part")));
  EXPECT_EQ(server_.requests("/page"), 1);
}

// The window sits at the top left of the screen, so (200, 150) is on the link whatever the
// height of a title bar, and (200, 500) is on the page below it.
// The link is not where the page stands: the page's address is not told again for it.
TEST_F(WebKitEngineTest, PointerOverALinkReportsTheLinkAndOffItReportsNothing) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  notices_.clear();

  ASSERT_TRUE(move_pointer(200, 150));
  ASSERT_TRUE(run_until([&] { return !links_.empty() && links_.back() == server_.url("/other"); }));
  ASSERT_TRUE(move_pointer(200, 500));
  EXPECT_TRUE(run_until([&] { return !links_.back().has_value(); })) << PrintToString(links_);
  EXPECT_EQ(engine_->location_url(), server_.url("/page"));
  EXPECT_TRUE(notices_.empty()) << PrintToString(notices_);
}

TEST_F(WebKitEngineTest, ATypedHostWithAPortLoadsAsHttp) {
  const auto address = core::address_to_load(
      "127.0.0.1:" + std::to_string(server_.port()) + "/page", core::GoRule::WebAddress);
  ASSERT_TRUE(address);
  engine_->navigate(*address);
  ASSERT_TRUE(shows("page"));
  EXPECT_EQ(engine_->location_url(), server_.url("/page"));
  EXPECT_EQ(server_.requests("/page"), 1);
}

// The page's address in the form people write it, sent again as Go sends it, asks the server
// for the same path and query and ends at the same address.
TEST_F(WebKitEngineTest, TheReadableAddressLoadsTheSamePage) {
  const std::string path = "/トップ/";                         // as the server names it, decoded
  const std::string query = "q=%E6%9D%B1%E4%BA%AC+%2B%26%20";  // 東京, "+", "&", " "
  server_.on(path, linked_page("top"));
  engine_->navigate(server_.url("/%E3%83%88%E3%83%83%E3%83%97/?" + query));
  ASSERT_TRUE(shows("top"));
  const std::string location = engine_->location_url();
  const std::string shown = core::readable_address(location);
  EXPECT_EQ(shown, server_.url("/トップ/?q=東京+%2B%26%20"));

  const auto address = core::address_to_load(shown, core::GoRule::WebAddress);
  ASSERT_TRUE(address);
  engine_->navigate(*address);
  ASSERT_TRUE(run_until([&] { return server_.requests(path) == 2 && !loading(); }));
  EXPECT_EQ(server_.query_of(path), query);
  EXPECT_EQ(engine_->location_url(), location);
}

TEST_F(WebKitEngineTest, EmptyTypedTextShowsTheBlankPageWithAnEmptyLocation) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  notices_.clear();

  engine_->navigate(core::address_to_load("  ", core::GoRule::WebAddress).value());
  ASSERT_TRUE(run_until([&] { return !loading() && view_uri() == "about:blank"; }));
  EXPECT_EQ(engine_->location_url(), "");
  EXPECT_EQ(title(), "");
  EXPECT_THAT(notices_, Contains(Field(&Notice::text, "")));
}

TEST_F(WebKitEngineTest, GoesBackAndForwardAcrossTwoPages) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  engine_->navigate(server_.url("/other"));
  ASSERT_TRUE(shows("other"));

  engine_->go_back();
  ASSERT_TRUE(shows("page"));
  EXPECT_EQ(engine_->location_url(), server_.url("/page"));

  engine_->go_forward();
  ASSERT_TRUE(shows("other"));
  EXPECT_EQ(engine_->location_url(), server_.url("/other"));

  // Nothing lies ahead any more: going forward again leaves the page alone.
  notices_.clear();
  engine_->go_forward();
  EXPECT_TRUE(holds_for(
      [&] {
        return engine_->location_url() == server_.url("/other") && title() == "other" &&
               notices_.empty();
      },
      500ms))
      << "\"" << title() << "\" at " << engine_->location_url() << ", " << notices_.size()
      << " notices";
}

TEST_F(WebKitEngineTest, BackAndForwardWithoutHistoryDoNothing) {
  engine_->go_back();
  engine_->go_forward();
  EXPECT_TRUE(holds_for([&] { return engine_->location_url().empty() && !loading(); }, 300ms))
      << engine_->location_url() << (loading() ? ", loading" : "");

  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  notices_.clear();
  engine_->go_back();
  EXPECT_TRUE(holds_for(
      [&] {
        return engine_->location_url() == server_.url("/page") && title() == "page" &&
               server_.requests("/page") == 1 && notices_.empty();
      },
      500ms))
      << "\"" << title() << "\" at " << engine_->location_url() << ", " << server_.requests("/page")
      << " requests, " << notices_.size() << " notices";
}

TEST_F(WebKitEngineTest, StopEndsASlowLoadAndThePageNeverArrives) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));

  engine_->navigate(server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/slow") == 1 && loading(); }));
  notices_.clear();

  engine_->stop();
  ASSERT_TRUE(run_until([&] { return !loading(); }));
  EXPECT_FALSE(notices_.empty());
  EXPECT_TRUE(holds_for(
      [&] { return !loading() && title() == "page" && server_.requests("/slow") == 1; }, 500ms))
      << "\"" << title() << "\"" << (loading() ? ", loading" : "") << ", "
      << server_.requests("/slow") << " requests for the slow page";
}

TEST_F(WebKitEngineTest, RefreshLoadsThePageAgain) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  ASSERT_EQ(server_.requests("/page"), 1);

  engine_->refresh();
  ASSERT_TRUE(
      run_until([&] { return server_.requests("/page") == 2 && !loading() && title() == "page"; }));
  EXPECT_EQ(engine_->location_url(), server_.url("/page"));
}

TEST_F(WebKitEngineTest, RedirectEndsAtTheFinalAddress) {
  engine_->navigate(server_.url("/redirect"));
  ASSERT_TRUE(shows("final"));
  EXPECT_EQ(engine_->location_url(), server_.url("/final"));
  EXPECT_EQ(server_.requests("/redirect"), 1);
  EXPECT_EQ(server_.requests("/final"), 1);
  EXPECT_THAT(notices_, Contains(Field(&Notice::location, server_.url("/final"))));
}

TEST_F(WebKitEngineTest, AnUnreachableHostFailsQuietlyAndTheEngineCarriesOn) {
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  engine_->navigate(unreachable);
  ASSERT_TRUE(run_until([&] { return !loading() && !notices_.empty(); }));
  EXPECT_TRUE(holds_for([&] { return engine_->location_url() == unreachable; }, 300ms))
      << engine_->location_url();

  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  EXPECT_EQ(engine_->location_url(), server_.url("/page"));
}

// A window closing part way through a load destroys its engine while its widget tree still
// holds the view. Whatever the view does afterwards (the late reply, the pointer moving over
// it, the load ending) must reach nothing of the engine's: under the sanitizers a handler left
// behind is a use after free.
TEST_F(WebKitEngineTest, DestroyedMidLoadTheLateReplyReachesNothingAndTheViewIsFreed) {
  engine_->navigate(server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/slow") == 1 && loading(); }));

  GObject* view = this->view();
  const Liveness view_alive(view);
  const std::size_t webkits_own = handlers_of_a_view_like(view);
  ASSERT_GT(handlers_on(view).size(), webkits_own) << "the engine listens to its view";
  engine_.reset();
  ASSERT_TRUE(view_alive.alive()) << "the window still shows the view";
  EXPECT_EQ(handlers_on(view).size(), webkits_own);

  EXPECT_TRUE(run_until([&] {
    gboolean still_loading = TRUE;
    g_object_get(view, "is-loading", &still_loading, nullptr);
    return !still_loading;
  })) << "the load went on in a view nobody uses";
  server_.finish_slow_pages();
  move_pointer(100, 100);
  move_pointer(300, 200);
  let_late_work_run(500ms);

  window_.unset_child();
  EXPECT_TRUE(run_until([&] { return !view_alive.alive(); }));
}

TEST_F(WebKitEngineTest, TheViewIsFreedWhenTheEngineGoesAfterTheWindowLetItGo) {
  engine_->navigate(server_.url("/page"));
  ASSERT_TRUE(shows("page"));
  const Liveness view_alive(view());
  const Liveness widget_alive(engine_->widget().gobj());

  window_.unset_child();
  ASSERT_TRUE(holds_for([&] { return view_alive.alive(); }, 100ms))
      << "the engine keeps its view alive";

  engine_.reset();
  EXPECT_TRUE(run_until([&] { return !view_alive.alive() && !widget_alive.alive(); }));
}

}  // namespace
}  // namespace brivane::engine
