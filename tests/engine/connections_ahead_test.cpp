// A view readied for a request opens a connection to the request's server ahead, and sends
// nothing on it; the request, from whichever view of the session, then goes on that connection.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "page_rules.h"
#include "support/connection_server.h"
#include "support/engine_in_window.h"
#include "support/main_loop.h"
#include "support/page_processes.h"
#include "support/page_server.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using testing::ConnectionServer;
using testing::holds_for;
using testing::run_until;

class ConnectionsAheadTest : public testing::EngineInWindow {
 protected:
  // Waits until `service` has `count` connections, and then holds that no request came on any
  // of them for a while.
  ::testing::AssertionResult connected_without_request(const ConnectionServer& service,
                                                       std::size_t count) {
    if (!run_until([&] { return service.connections().size() >= count; }, 10s)) {
      return ::testing::AssertionFailure()
             << service.connections().size() << " connections instead of " << count;
    }
    if (!holds_for(
            [&] { return service.connections().size() == count && service.requests().empty(); },
            200ms)) {
      return ::testing::AssertionFailure()
             << service.connections().size() << " connections and " << service.requests().size()
             << " requests where " << count << " connections and no request were expected";
    }
    return ::testing::AssertionSuccess();
  }

  // Loads `path` of `service` in the engine in the window, and tells whether the request came
  // on the connection opened ahead, the only one.
  ::testing::AssertionResult loads_on_the_connection_ahead(const ConnectionServer& service,
                                                           const std::string& path) {
    const int ahead = service.connections().front();
    engine_->navigate(service.url(path));
    if (!shows(path.substr(1))) {
      return ::testing::AssertionFailure() << "the page did not load: " << shows(path.substr(1));
    }
    const auto& request = service.requests().front();
    if (request.client_port != ahead || service.connections().size() != 1) {
      return ::testing::AssertionFailure()
             << request.path << " came from port " << request.client_port << ", not " << ahead
             << ", over " << service.connections().size() << " connections";
    }
    return ::testing::AssertionSuccess();
  }
};

// The view readied in a hidden window has shown nothing; the load goes on the connection it
// opened, in another view. A further sign for the same server opens nothing more; another server
// gets its own connection.
TEST_F(ConnectionsAheadTest, AReadiedViewConnectsAheadAndAnotherViewsLoadUsesTheConnection) {
  ConnectionServer search;
  ConnectionServer dictionary;
  // Another view of the session, in a window never shown, as a readied results window's is.
  auto readied = engines_->make();
  Gtk::Window hidden;
  hidden.set_child(readied->widget());
  readied->prepare_for(search.url("/search?p=%E7%8C%AB"));
  ASSERT_TRUE(connected_without_request(search, 1));
  engine_->prepare_for(search.url("/search?p=%E7%8A%AC"));
  EXPECT_TRUE(connected_without_request(search, 1)) << "one connection per server at a time";
  EXPECT_TRUE(loads_on_the_connection_ahead(search, "/results"));

  engine_->prepare_for(dictionary.url("/Kokugo?qt=x"));
  EXPECT_TRUE(connected_without_request(dictionary, 1));
}

// A connection no request used is closed by the network library after a few seconds: the next
// sign after that opens another, and the load goes on that one.
TEST_F(ConnectionsAheadTest, ASignAfterAnUnusedConnectionLapsedOpensTheNextOne) {
  ConnectionServer search;
  auto readied = engines_->make();
  Gtk::Window hidden;
  hidden.set_child(readied->widget());
  readied->prepare_for(search.url("/search?p=neko"));
  ASSERT_TRUE(connected_without_request(search, 1));
  testing::let_late_work_run(core::ConnectionPacing::kEvery + 500ms);
  readied->prepare_for(search.url("/search?p=inu"));
  ASSERT_TRUE(connected_without_request(search, 2));
  engine_->navigate(search.url("/results"));
  ASSERT_TRUE(shows("results"));
  EXPECT_EQ(search.requests().front().client_port, search.connections().back())
      << "the load did not use the connection opened last";
  EXPECT_EQ(search.connections().size(), 2u);
}

// A view that shows a page, and is loading the next one on a slow line, connects from a view
// beside it: the page sees nothing added to its document, no page process starts, and the view
// stays where it was.
TEST_F(ConnectionsAheadTest, AViewShowingAPageConnectsFromBesideItUnseenByThePage) {
  server_.on("/watched", {testing::html_page(
                             "watched",
                             "<script>new MutationObserver(() => { document.title = 'changed'; })"
                             ".observe(document, {childList: true, subtree: true});</script>")});
  engine_->navigate(server_.url("/watched"));
  ASSERT_TRUE(shows("watched"));
  const std::set<int> before = testing::page_processes();
  engine_->navigate(server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/slow") == 1; }));

  ConnectionServer search;
  engine_->prepare_for(search.url("/search?p=neko"));
  ASSERT_TRUE(connected_without_request(search, 1));
  EXPECT_TRUE(holds_for([&] { return title() == "watched"; }, 500ms))
      << "the page saw the link: \"" << title() << "\"";
  EXPECT_EQ(engine_->location_url(), server_.url("/watched"));
  EXPECT_EQ(testing::started_since(before), std::set<int>{}) << "a page process started for it";

  EXPECT_TRUE(loads_on_the_connection_ahead(search, "/results"));
  engine_->go_back();
  EXPECT_TRUE(shows("watched")) << "the view's history lost its page";
}

}  // namespace
}  // namespace brivane::engine
