// The window a search or translation will need is made ready, hidden, as soon as the user shows
// they are about to use the search strip: real pointer moves, clicks and keys on the test's own
// X display (xdotool).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "browser_window.h"
#include "home_page_file.h"
#include "request_address.h"
#include "support/fake_engine.h"
#include "support/main_loop.h"
#include "support/scratch.h"
#include "support/x_screen.h"
#include "support/xdotool.h"
#include "windows.h"

// Last: Xlib's macros (None, Bool, ...) break the C++ headers included after it.
#include <gdk/x11/gdkx.h>

namespace brivane {
namespace {

using namespace std::chrono_literals;
using core::WindowKind;
using testing::FakeEngine;
using testing::xdotool;
using Calls = std::vector<std::string>;

class PreparedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::in_scratch(core::home_page_path()));
    ASSERT_EQ(core::save_home_page("home.example.test"), core::SaveOutcome::Saved);
  }
  void TearDown() override {
    windows.reset();
    testing::drain_main_loop();
  }

  // The main window on screen with the keyboard focus, the pointer away from every window.
  void start(std::chrono::milliseconds kept_for) {
    ASSERT_TRUE(testing::move_pointer(2000, 2000) || testing::move_pointer(1, 1));
    auto made = testing::fake_engines();
    engines = made.get();
    windows = std::make_unique<app::Windows>(
        std::move(made), [this] { ended = true; }, kept_for);
    windows->show(WindowKind::Main);
    auto& main = window(WindowKind::Main);
    ASSERT_TRUE(testing::run_until([&] { return main.get_mapped(); }));
    ASSERT_TRUE(testing::run_frames(main, 2));
    const auto xid = gdk_x11_surface_get_xid(main.get_surface()->gobj());
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(xid)));
    ASSERT_TRUE(testing::run_until([&] { return main.is_active(); }));
    ASSERT_EQ(windows->find(WindowKind::Results), nullptr) << "nothing is made ready at start";
    ASSERT_EQ(windows->find(WindowKind::Translation), nullptr) << "nothing is made ready at start";
  }

  ui::BrowserWindow& window(WindowKind kind) { return windows->browser(kind); }
  FakeEngine& engine(WindowKind kind) { return dynamic_cast<FakeEngine&>(window(kind).engine()); }
  Gtk::Widget& main_control(const char* name) {
    return window(WindowKind::Main).controls().widget(name);
  }
  bool exists(WindowKind kind) { return windows->find(kind) != nullptr; }
  bool on_screen(WindowKind kind) { return exists(kind) && window(kind).get_visible(); }

  // Moves the real pointer onto the middle of a control of the main window.
  void point_at(const char* name) {
    auto& control = main_control(name);
    auto& main = window(WindowKind::Main);
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(control.gobj(), GTK_WIDGET(main.gobj()), &bounds))
        << name;
    const auto area = testing::client_area_on_screen(main);
    const int scale = main.get_scale_factor();
    const int x = area.get_x() + int((bounds.origin.x + bounds.size.width / 2) * scale);
    const int y = area.get_y() + int((bounds.origin.y + bounds.size.height / 2) * scale);
    ASSERT_TRUE(testing::move_pointer(x, y)) << name;
  }
  void click_on(const char* name) {
    point_at(name);
    ASSERT_TRUE(xdotool("click 1")) << name;
  }

  // Every call the engine received is a preparation, and there was one at least.
  static bool only_prepared(const Calls& calls) {
    return !calls.empty() && std::all_of(calls.begin(), calls.end(), [](const std::string& call) {
      return call.rfind("prepare ", 0) == 0;
    });
  }

  bool ended = false;
  testing::FakeEngines* engines = nullptr;  // owned by the windows
  std::unique_ptr<app::Windows> windows;
};

TEST_F(PreparedWindowTest, TypingWordsReadiesTheResultsWindowHiddenAndTheClickShowsIt) {
  start(1min);
  click_on("Text2");
  ASSERT_TRUE(testing::run_until([&] { return exists(WindowKind::Results); }))
      << "clicking into a search box made nothing ready";
  ASSERT_TRUE(xdotool("key --clearmodifiers ctrl+a BackSpace"));
  ASSERT_TRUE(xdotool("type --delay 20 neko"));
  const std::string request = core::search_request(core::Service::YahooJapan, "neko");
  ASSERT_TRUE(testing::run_until([&] {
    return !engine(WindowKind::Results).calls.empty() &&
           engine(WindowKind::Results).calls.back() == "prepare " + request;
  })) << "the engine was not told where the words go";
  testing::run_for(300ms);
  EXPECT_FALSE(on_screen(WindowKind::Results)) << "the window appears only on the click";
  EXPECT_TRUE(only_prepared(engine(WindowKind::Results).calls));
  EXPECT_EQ(window(WindowKind::Results).controls().entry("Text1").get_text(), "");
  EXPECT_FALSE(exists(WindowKind::Translation));

  engine(WindowKind::Results).calls.clear();
  click_on("Command9");
  ASSERT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Results); }));
  const auto& calls = engine(WindowKind::Results).calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "navigate " + request);
  EXPECT_EQ(engine(WindowKind::Results).shown_at_navigate.back(), false)
      << "the search starts loading before the window is shown";
  EXPECT_TRUE(window(WindowKind::Main).is_visible());
}

// The translation window loads the home page when it is made: made ahead, that page would stay
// in its history. Only its engine is readied, and the window is made on the click.
TEST_F(PreparedWindowTest, ThePointerOnTheTranslateButtonReadiesOnlyTheTranslationEngine) {
  start(1min);
  point_at("Command7");
  ASSERT_TRUE(testing::run_until([&] { return !engines->prepared_next.empty(); }))
      << "the pointer over the translate button made nothing ready";
  EXPECT_EQ(engines->prepared_next.back(), core::translation_request(""));
  testing::run_for(300ms);
  EXPECT_FALSE(exists(WindowKind::Translation));

  ASSERT_TRUE(xdotool("click 1"));
  ASSERT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Translation); }));
  EXPECT_EQ(engine(WindowKind::Translation).calls.front(), "navigate http://home.example.test")
      << "the new window's load step runs as ever";
}

TEST_F(PreparedWindowTest, AnUnusedWindowIsDroppedAfterAWhileAndEachNewSignKeepsItLonger) {
  start(2s);
  point_at("Command9");
  ASSERT_TRUE(testing::run_until([&] { return exists(WindowKind::Results); }))
      << "the pointer over a search button made nothing ready";
  EXPECT_FALSE(on_screen(WindowKind::Results));
  EXPECT_TRUE(only_prepared(engine(WindowKind::Results).calls));

  // The pointer comes back over the button before the time is up: the window stays.
  for (int round = 0; round < 3; ++round) {
    testing::run_for(800ms);
    point_at("Text1");
    // Moves the window has not seen yet are merged into one: the pointer must be seen away.
    testing::run_for(100ms);
    point_at("Command9");
  }
  testing::run_for(300ms);
  ASSERT_TRUE(exists(WindowKind::Results));
  const auto& calls = engine(WindowKind::Results).calls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("prepare ", 0) == 0; }),
            4)
      << "the window was dropped and made again in between";

  point_at("Text1");
  EXPECT_TRUE(testing::run_until([&] { return !exists(WindowKind::Results); }, 6s))
      << "the unused window was kept";
  testing::drain_main_loop();
  EXPECT_FALSE(ended) << "dropping a hidden window ended the program";
  EXPECT_TRUE(window(WindowKind::Main).get_visible());
}

TEST_F(PreparedWindowTest, AWindowTheUserHasIsNeverDropped) {
  start(300ms);
  // Shown by a search...
  click_on("Command10");
  ASSERT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Results); }));
  // ...and then the sign of another one.
  click_on("Text3");
  testing::run_for(1s);
  EXPECT_TRUE(on_screen(WindowKind::Results));

  // A window another window made hidden (as the results window's blank area does with the main
  // window) may hold what that window put there: it is kept too.
  windows->close(WindowKind::Results);
  testing::drain_main_loop();
  window(WindowKind::Results);
  windows->prepare(WindowKind::Results, core::search_request(core::Service::Infoseek, "x"));
  testing::run_for(1s);
  EXPECT_TRUE(exists(WindowKind::Results));
  EXPECT_FALSE(on_screen(WindowKind::Results));
}

}  // namespace
}  // namespace brivane
