// What the user asks of a page while another load is still under way, on a slow line: every
// action replaces the load, at every stage of it, and the engine carries on. Real WebKit views
// against servers on 127.0.0.1 that answer late, in part, or never.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>

#include "support/engine_in_window.h"
#include "support/main_loop.h"
#include "support/page_server.h"
#include "support/page_view.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using testing::let_late_work_run;
using testing::run_until;

// How far the load the user replaces has come.
enum class Stage {
  NotSent,    // asked for, the request not yet out
  Waiting,    // the server has the request and does not answer
  Receiving,  // the page has begun to arrive, the rest does not come
};

const char* name_of(Stage stage) {
  switch (stage) {
    case Stage::NotSent:
      return "before the request leaves";
    case Stage::Waiting:
      return "waiting for the answer";
    case Stage::Receiving:
      return "while the page arrives";
  }
  return "";
}

class UserActionTest : public testing::EngineInWindow {
 protected:
  // The pending page on another site (another host name for 127.0.0.1), whose load WebKit
  // starts in a page process of its own, or on the site of the pages before it.
  std::string pending_url(const std::string& path) const {
    return other_site_ ? "http://localhost:" + std::to_string(server_.port()) + path
                       : server_.url(path);
  }

  // History: first, a (shown), b (ahead); then a load of `stage` is left pending.
  void start_pending_load(Stage stage) {
    engine_->navigate(server_.url("/first"));
    ASSERT_TRUE(shows("first"));
    engine_->navigate(server_.url("/a"));
    ASSERT_TRUE(shows("a"));
    engine_->navigate(server_.url("/b"));
    ASSERT_TRUE(shows("b"));
    engine_->go_back();
    ASSERT_TRUE(shows("a"));
    switch (stage) {
      case Stage::NotSent:
        engine_->navigate(pending_url("/slow"));
        return;
      case Stage::Waiting: {
        const int before = server_.requests("/slow");
        engine_->navigate(pending_url("/slow"));
        ASSERT_TRUE(run_until([&] { return server_.requests("/slow") > before; }));
        return;
      }
      case Stage::Receiving:
        engine_->navigate(pending_url("/stalled"));
        ASSERT_TRUE(run_until([&] { return title() == "stalled" && loading(); }));
        return;
    }
  }

  bool other_site_ = false;
};

// What the view shows once the action has taken effect.
struct Outcome {
  std::string title;
  bool loading;  // the page asked for is still on its way
};

struct ActionCase {
  const char* name;
  std::function<void(Engine&, const testing::PageServer&)> act;
  std::function<Outcome(Stage)> outcome;
};

TEST_F(UserActionTest, EveryActionReplacesALoadStillPendingAtEveryStage) {
  // The page on screen while the load is pending.
  const auto shown = [](Stage stage) { return stage == Stage::Receiving ? "stalled" : "a"; };
  const ActionCase cases[] = {
      {"go to another page",
       [](Engine& engine, const testing::PageServer& server) { engine.navigate(server.url("/c")); },
       [](Stage) {
         return Outcome{"c", false};
       }},
      {"go to the slow page again",
       [this](Engine& engine, const testing::PageServer&) {
         engine.navigate(pending_url("/slow"));
       },
       [&](Stage stage) {
         return Outcome{shown(stage), true};
       }},
      {"back", [](Engine& engine, const testing::PageServer&) { engine.go_back(); },
       [](Stage stage) {
         return Outcome{stage == Stage::Receiving ? "a" : "first", false};
       }},
      // Once the pending page has begun to arrive, nothing lies ahead any more.
      {"forward", [](Engine& engine, const testing::PageServer&) { engine.go_forward(); },
       [](Stage stage) {
         return stage == Stage::Receiving ? Outcome{"stalled", true} : Outcome{"b", false};
       }},
      {"refresh", [](Engine& engine, const testing::PageServer&) { engine.refresh(); },
       [&](Stage stage) {
         return Outcome{shown(stage), stage == Stage::Receiving};
       }},
      {"stop", [](Engine& engine, const testing::PageServer&) { engine.stop(); },
       [&](Stage stage) {
         return Outcome{shown(stage), false};
       }},
  };
  for (const bool other_site : {false, true}) {
    other_site_ = other_site;
    for (const Stage stage : {Stage::NotSent, Stage::Waiting, Stage::Receiving}) {
      for (const auto& [name, act, outcome] : cases) {
        SCOPED_TRACE(std::string(name) + ", " + name_of(stage) +
                     (other_site ? ", on another site" : ", on the same site"));
        start_pending_load(stage);
        act(*engine_, server_);
        const Outcome expected = outcome(stage);
        EXPECT_TRUE(run_until(
            [&] { return title() == expected.title && loading() == expected.loading; }, 10s))
            << "the view shows \"" << title() << "\"" << (loading() ? ", still loading" : "");
        // The engine carries on: the held answers arrive, and the next page loads.
        ASSERT_TRUE(run_until([&] {
          server_.finish_slow_pages();
          return !loading();
        }));
        engine_->navigate(server_.url("/d"));
        EXPECT_TRUE(shows("d"));
      }
    }
  }
}

// The address the user asked for is known from the moment they ask until its load ends, while
// the page on screen stays the one shown; every way the load can end forgets it.
TEST_F(UserActionTest, TheAddressAskedForIsKnownUntilItsLoadEnds) {
  const struct {
    const char* how;
    std::function<void()> end;
    std::string shown_after;  // the path of the page shown once it ended
  } cases[] = {
      {"the page arrives", [this] { server_.finish_slow_pages(); }, "/slow"},
      {"the user stops it", [this] { engine_->stop(); }, "/a"},
      {"another page replaces it", [this] { engine_->navigate(server_.url("/c")); }, "/c"},
  };
  for (const auto& [how, end, shown_after] : cases) {
    engine_->navigate(server_.url("/a"));
    ASSERT_TRUE(shows("a")) << how;
    EXPECT_EQ(engine_->requested_url(), "") << how;
    const int before = server_.requests("/slow");
    engine_->navigate(server_.url("/slow"));
    EXPECT_EQ(engine_->requested_url(), server_.url("/slow")) << how << ": asked";
    ASSERT_TRUE(run_until([&] { return server_.requests("/slow") > before; })) << how;
    EXPECT_EQ(engine_->requested_url(), server_.url("/slow")) << how << ": waiting";
    EXPECT_EQ(engine_->location_url(), server_.url("/a")) << how;

    end();
    EXPECT_TRUE(run_until([&] {
      return !loading() && engine_->location_url() == server_.url(shown_after);
    })) << how;
    EXPECT_EQ(engine_->requested_url(), "") << how;
    server_.finish_slow_pages();
  }
  // A load that fails forgets it too, and leaves the page shown.
  engine_->navigate("http://127.0.0.1:1/refused");
  EXPECT_TRUE(run_until([&] { return !loading(); }));
  EXPECT_EQ(engine_->requested_url(), "");
}

// Pages that would keep the user's next page from loading. Each time the user goes on, the page
// asked for must come, soon, and the one left must be gone with whatever it had up. A page
// holds once its dialog is up, or once it has added " holds" to its title, its flood or its
// handler set up.
TEST_F(UserActionTest, ThePageTheUserAsksForWinsOverWhatThePageDoes) {
  const struct {
    const char* name;
    std::string script;
    bool dialog;  // it holds once its dialog is up
  } cases[] = {
      {"an alert left open",
       "setTimeout(() => { alert('hello'); navigator.sendBeacon('/answered?alert'); }, 50)", true},
      {"a prompt left unanswered",
       "setTimeout(() => { const r = prompt('name?', 'x');"
       " navigator.sendBeacon('/answered?' + r); }, 50)",
       true},
      {"a flood of address changes",
       "let n = 0; setInterval(() => { for (let i = 0; i < 100; ++i) location.hash = ++n;"
       " if (n === 100) holds(); }, 0)",
       false},
      {"a busy handler on leaving",
       "addEventListener('pagehide', () => { const t = Date.now();"
       " while (Date.now() - t < 20000) {} }); holds()",
       false},
      {"a busy handler on unloading",
       "addEventListener('unload', () => { const t = Date.now();"
       " while (Date.now() - t < 20000) {} }); holds()",
       false},
  };
  int n = 0;
  for (const auto& [name, script, dialog] : cases) {
    SCOPED_TRACE(name);
    const std::string path = "/holder" + std::to_string(++n);
    server_.on(path, {testing::html_page(path.substr(1),
                                         "<script>const holds = () => document.title += ' holds';" +
                                             script + "</script>")});
    const auto holding = [&] {
      return dialog
                 ? title() == path.substr(1) && testing::page_dialog_shown(engine_->widget().gobj())
                 : title() == path.substr(1) + " holds";
    };
    engine_->navigate(server_.url(path));
    ASSERT_TRUE(run_until(holding)) << title();

    // Each way of going on, in turn, from the same page.
    const std::string next = "/next" + std::to_string(n);
    const auto asked = std::chrono::steady_clock::now();
    engine_->navigate(server_.url(next));
    EXPECT_TRUE(shows(next.substr(1), 15s));
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, 6s);
    std::cout << name << ": the next page after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
    // Nothing of the page left stands over the next one.
    EXPECT_FALSE(testing::page_dialog_shown(engine_->widget().gobj()));

    // Back to the page, and away from it once more. The view may show it again as it was left
    // (its dialog answered) rather than start it again: its title says it is back.
    engine_->go_back();
    EXPECT_TRUE(run_until(
        [&] { return !loading() && title() == path.substr(1) + (dialog ? "" : " holds"); }, 10s))
        << title();
    engine_->navigate(server_.url(next));
    EXPECT_TRUE(shows(next.substr(1), 15s));
  }
  // A dialog closed by the user's navigation was answered as cancelled.
  EXPECT_EQ(server_.requests("/answered"), 2);
  EXPECT_EQ(server_.query_of("/answered"), "null");
}

// A window closed while the watchdog is about to look again at a load the page dropped: the
// look goes with the engine, and nothing reaches the view after it is gone.
TEST_F(UserActionTest, AnEngineEndedRightAfterThePageDroppedTheUsersLoadLeavesNothingBehind) {
  server_.on("/flood", {testing::html_page("flood",
                                           "<script>let n = 0; setInterval(() => { for (let i = 0;"
                                           " i < 100; ++i) location.hash = ++n; }, 0)</script>")});
  engine_->navigate(server_.url("/flood"));
  ASSERT_TRUE(run_until([&] { return title() == "flood"; }));
  // The flood is under way once the page's address moves.
  ASSERT_TRUE(run_until([&] { return string_property("uri").find('#') != std::string::npos; }));

  // The flood drops the user's load within a few milliseconds: the view, which named the page
  // asked for at once, goes back to the flooding page's address. The engine goes right after,
  // before the watchdog's look at the drop.
  engine_->navigate(server_.url("/slow"));
  ASSERT_EQ(string_property("uri"), server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return string_property("uri") != server_.url("/slow"); }))
      << "the page never dropped the load";
  window_.unset_child();
  engine_.reset();
  let_late_work_run(1s);
  server_.finish_slow_pages();
}

}  // namespace
}  // namespace brivane::engine
