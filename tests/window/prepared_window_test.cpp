// The window a search or translation will need is made ready, hidden, as soon as the user shows
// they are about to use the search strip: real pointer moves, clicks and keys on the test's own
// X display (xdotool).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "home_page_file.h"
#include "request_address.h"
#include "support/main_loop.h"
#include "support/scratch.h"
#include "support/window_test.h"
#include "support/x_screen.h"
#include "support/xdotool.h"

namespace brivane {
namespace {

using namespace std::chrono_literals;
using core::WindowKind;
using testing::xdotool;
using Calls = std::vector<std::string>;

class PreparedWindowTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::in_scratch(core::home_page_path()));
    ASSERT_EQ(core::save_home_page("home.example.test"), core::SaveOutcome::Saved);
  }

  // The main window on screen with the keyboard focus, the pointer away from every window.
  void start(std::chrono::milliseconds kept_for) {
    ASSERT_TRUE(testing::move_pointer(2000, 2000) || testing::move_pointer(1, 1));
    open_windows(kept_for);
    auto& main = shown(WindowKind::Main);
    ASSERT_TRUE(testing::run_frames(main, 2));
    ASSERT_TRUE(focus_window(main));
    ASSERT_FALSE(exists(WindowKind::Results)) << "nothing is made ready at start";
    ASSERT_FALSE(exists(WindowKind::Translation)) << "nothing is made ready at start";
  }

  Gtk::Widget& main_control(const char* name) { return controls(WindowKind::Main).widget(name); }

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
  // Moves the pointer onto a control and waits until the window has seen it there: moves the
  // window has not seen yet are merged into one.
  void hover(const char* name) {
    point_at(name);
    auto& control = main_control(name);
    ASSERT_TRUE(testing::run_until([&] {
      return (control.get_state_flags() & Gtk::StateFlags::PRELIGHT) == Gtk::StateFlags::PRELIGHT;
    })) << "the pointer never came over "
        << name;
  }

  // Every call the engine received is a preparation, and there was one at least.
  static bool only_prepared(const Calls& calls) {
    return !calls.empty() && std::all_of(calls.begin(), calls.end(), [](const std::string& call) {
      return call.rfind("prepare ", 0) == 0;
    });
  }
  std::size_t preparations(WindowKind kind) {
    const auto& calls = engine(kind).calls;
    return std::count_if(calls.begin(), calls.end(),
                         [](const std::string& call) { return call.rfind("prepare ", 0) == 0; });
  }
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
  EXPECT_TRUE(testing::holds_for([&] { return !on_screen(WindowKind::Results); }, 300ms))
      << "the window appears only on the click";
  EXPECT_TRUE(only_prepared(engine(WindowKind::Results).calls));
  EXPECT_EQ(controls(WindowKind::Results).entry("Text1").get_text(), "");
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

// The translation window loads the home page when it is made: made ahead, it holds that load
// step until the click, so that no page of its own is loaded or kept in its history before the
// user asks for a translation.
TEST_F(PreparedWindowTest, ThePointerOnTheTranslateButtonReadiesTheTranslationWindowHomePageHeld) {
  start(1min);
  point_at("Command7");
  ASSERT_TRUE(testing::run_until([&] { return exists(WindowKind::Translation); }))
      << "the pointer over the translate button made nothing ready";
  auto& translation = existing(WindowKind::Translation);
  const auto& calls = dynamic_cast<testing::FakeEngine&>(translation.engine()).calls;
  ASSERT_TRUE(testing::run_until([&] { return !calls.empty(); }));
  EXPECT_TRUE(testing::holds_for([&] { return !on_screen(WindowKind::Translation); }, 300ms));
  EXPECT_TRUE(only_prepared(calls)) << "the window loaded something before it was used";
  EXPECT_EQ(calls.back(), "prepare " + core::translation_request(""));
  EXPECT_EQ(translation.controls().entry("Text1").get_text(), "");

  ASSERT_TRUE(xdotool("click 1"));
  ASSERT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Translation); }));
  const auto first_load = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.rfind("prepare ", 0) != 0;
  });
  ASSERT_NE(first_load, calls.end());
  EXPECT_EQ(*first_load, "navigate http://home.example.test")
      << "the window's load step runs on the click, before the translation";
}

// A window made ready and not used goes `kept_for` after the last sign that the user is about to
// use it. Each sign's time is taken before the pointer moves, so the window's timer, which can
// only start later, cannot end before that time plus `kept_for`: a busy machine makes the test
// slower, never wrong.
TEST_F(PreparedWindowTest, AnUnusedWindowIsDroppedAfterAWhileAndEachNewSignKeepsItLonger) {
  constexpr auto kept_for = 3s;
  using Clock = std::chrono::steady_clock;
  start(kept_for);
  auto last_sign = Clock::now();
  hover("Command9");
  ASSERT_TRUE(testing::run_until([&] { return exists(WindowKind::Results); }))
      << "the pointer over a search button made nothing ready";
  EXPECT_FALSE(on_screen(WindowKind::Results));
  EXPECT_TRUE(only_prepared(engine(WindowKind::Results).calls));

  // The pointer leaves the button and comes back over it, three times within the time: each
  // time the same window is readied again, and none goes in between.
  for (std::size_t sign = 2; sign <= 4; ++sign) {
    ASSERT_TRUE(testing::holds_for([&] { return exists(WindowKind::Results); }, 500ms))
        << "dropped " << std::chrono::duration<double>(Clock::now() - last_sign).count()
        << " s after the last sign";
    hover("Text1");
    last_sign = Clock::now();
    hover("Command9");
    ASSERT_TRUE(testing::run_until([&] {
      return !exists(WindowKind::Results) || preparations(WindowKind::Results) >= sign;
    })) << "sign "
        << sign << " readied nothing";
    ASSERT_EQ(preparations(WindowKind::Results), sign)
        << "the window was dropped and made again in between";
  }
  EXPECT_FALSE(on_screen(WindowKind::Results));

  hover("Text1");
  EXPECT_TRUE(testing::run_until([&] { return !exists(WindowKind::Results); }, kept_for + 10s))
      << "the unused window was kept";
  EXPECT_GE(Clock::now() - last_sign, kept_for)
      << "dropped before its time after the last sign: the signs after the first did not keep "
         "it longer";
  testing::drain_main_loop();
  EXPECT_EQ(program_ends, 0) << "dropping a hidden window ended the program";
  EXPECT_TRUE(window(WindowKind::Main).get_visible());
}

TEST_F(PreparedWindowTest, AWindowTheUserHasIsNeverDropped) {
  constexpr auto kept_for = 300ms;
  start(kept_for);
  // Shown by a search...
  click_on("Command10");
  ASSERT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Results); }));
  // ...and then the sign of another one.
  click_on("Text3");
  EXPECT_TRUE(testing::holds_for([&] { return on_screen(WindowKind::Results); }, 3 * kept_for));

  // A window another window made hidden (as the results window's blank area does with the main
  // window) may hold what that window put there: it is kept too.
  windows->close(WindowKind::Results);
  testing::drain_main_loop();
  window(WindowKind::Results);
  windows->prepare(WindowKind::Results, core::search_request(core::Service::Infoseek, "x"));
  EXPECT_TRUE(testing::holds_for(
      [&] { return exists(WindowKind::Results) && !on_screen(WindowKind::Results); },
      3 * kept_for));
}

}  // namespace
}  // namespace brivane
