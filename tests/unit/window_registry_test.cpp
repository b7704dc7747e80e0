#include "window_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace brivane::core {
namespace {

// Records what happens to the windows it creates, in order.
struct Journal {
  std::vector<std::string> events;
  std::map<WindowKind, int> created;
  std::map<WindowKind, LoadStep> load_step_told;  // what the factory was told, last
};

class RecordingWindow : public RegisteredWindow {
 public:
  RecordingWindow(WindowKind kind, Journal& journal, std::function<void()> load_step)
      : kind_(kind), journal_(journal), load_step_(std::move(load_step)) {
    journal_.events.push_back("create " + std::string(window_kind_name(kind_)));
  }
  ~RecordingWindow() override {
    journal_.events.push_back("destroy " + std::string(window_kind_name(kind_)));
  }
  void run_load_step() override {
    journal_.events.push_back("load " + std::string(window_kind_name(kind_)));
    if (load_step_) {
      load_step_();
    }
  }
  void bring_to_front() override {
    on_screen_ = true;
    journal_.events.push_back("front " + std::string(window_kind_name(kind_)));
  }
  bool is_on_screen() const override { return on_screen_; }

 private:
  WindowKind kind_;
  Journal& journal_;
  std::function<void()> load_step_;
  bool on_screen_ = false;
};

class WindowRegistryTest : public ::testing::Test {
 protected:
  Journal journal;
  std::map<WindowKind, std::function<void()>> load_steps;
  int program_ends = 0;
  WindowRegistry registry{[this](WindowKind kind, LoadStep load_step) {
                            ++journal.created[kind];
                            journal.load_step_told[kind] = load_step;
                            return std::make_unique<RecordingWindow>(kind, journal,
                                                                     load_steps[kind]);
                          },
                          [this](std::unique_ptr<RegisteredWindow> window) {
                            journal.events.push_back("retire");
                            window.reset();
                          },
                          [this] {
                            ++program_ends;
                            journal.events.push_back("end");
                          }};
};

TEST_F(WindowRegistryTest, ObtainCreatesHiddenOnceAndRunsTheLoadStepBeforeReturning) {
  auto& first = registry.obtain(WindowKind::Results);
  EXPECT_FALSE(first.is_on_screen());
  EXPECT_EQ(journal.events, (std::vector<std::string>{"create Form2", "load Form2"}));

  auto& again = registry.obtain(WindowKind::Results);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(journal.created[WindowKind::Results], 1);
  EXPECT_EQ(journal.events.size(), 2u) << "a live window is returned unchanged, not reloaded";
}

// A window made ahead of need runs its load step when first obtained, once; the factory is
// told, so that it starts nothing the load step would.
TEST_F(WindowRegistryTest, AWindowMadeAheadRunsItsLoadStepWhenFirstObtained) {
  auto& ahead = registry.make_ahead(WindowKind::Translation);
  EXPECT_EQ(&registry.make_ahead(WindowKind::Translation), &ahead);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"create Form4"}));
  EXPECT_EQ(journal.load_step_told[WindowKind::Translation], LoadStep::WhenUsed);
  EXPECT_FALSE(ahead.is_on_screen());

  EXPECT_EQ(&registry.show(WindowKind::Translation), &ahead);
  registry.obtain(WindowKind::Translation);
  registry.make_ahead(WindowKind::Translation);
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"create Form4", "load Form4", "front Form4"}));

  // A live window made ahead again is the window as it is.
  registry.obtain(WindowKind::Results);
  registry.make_ahead(WindowKind::Results);
  EXPECT_EQ(journal.load_step_told[WindowKind::Results], LoadStep::Now);
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "load Form2"), 1);
}

// A window made ahead and closed unused is made anew, with its load step, when next obtained.
TEST_F(WindowRegistryTest, AWindowMadeAheadAndClosedUnusedComesBackWithItsLoadStep) {
  registry.show(WindowKind::Main);
  registry.make_ahead(WindowKind::Translation);
  registry.close(WindowKind::Translation);
  journal.events.clear();

  registry.obtain(WindowKind::Translation);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"create Form4", "load Form4"}));
  EXPECT_EQ(journal.load_step_told[WindowKind::Translation], LoadStep::Now);
  registry.obtain(WindowKind::Translation);
  EXPECT_EQ(journal.events.size(), 2u);
}

// The held load step, like any, reaches its own window when it obtains its kind.
TEST_F(WindowRegistryTest, AHeldLoadStepThatReachesItsOwnKindRunsOnce) {
  int runs = 0;
  load_steps[WindowKind::Translation] = [&] {
    ++runs;
    registry.obtain(WindowKind::Translation);
  };
  auto& ahead = registry.make_ahead(WindowKind::Translation);
  EXPECT_EQ(&registry.obtain(WindowKind::Translation), &ahead);
  EXPECT_EQ(runs, 1);
}

TEST_F(WindowRegistryTest, ALoadStepThatReachesItsOwnKindFindsTheWindowBeingLoaded) {
  RegisteredWindow* seen_during_load = nullptr;
  load_steps[WindowKind::Translation] = [&] {
    seen_during_load = &registry.obtain(WindowKind::Translation);
  };
  auto& window = registry.obtain(WindowKind::Translation);
  EXPECT_EQ(seen_during_load, &window);
  EXPECT_EQ(journal.created[WindowKind::Translation], 1);
}

TEST_F(WindowRegistryTest, ALoadStepThatObtainsAnotherKindRunsNestedInOrder) {
  load_steps[WindowKind::Translation] = [&] { registry.obtain(WindowKind::Main); };
  registry.show(WindowKind::Translation);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"create Form4", "load Form4", "create Form1",
                                                      "load Form1", "front Form4"}));
}

TEST_F(WindowRegistryTest, ShowObtainsThenBringsToFrontEveryTime) {
  registry.show(WindowKind::Main);
  registry.show(WindowKind::Main);
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"create Form1", "load Form1", "front Form1", "front Form1"}));
  EXPECT_TRUE(registry.find(WindowKind::Main)->is_on_screen());
}

TEST_F(WindowRegistryTest, FindNeverCreates) {
  EXPECT_EQ(registry.find(WindowKind::HomeSettings), nullptr);
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(WindowRegistryTest, AClosedWindowIsCreatedAnewWithItsLoadStep) {
  registry.show(WindowKind::Main);
  registry.show(WindowKind::Results);
  registry.close(WindowKind::Results);
  EXPECT_EQ(registry.find(WindowKind::Results), nullptr);
  journal.events.clear();

  registry.show(WindowKind::Results);
  EXPECT_EQ(journal.created[WindowKind::Results], 2);
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"create Form2", "load Form2", "front Form2"}));
  EXPECT_EQ(program_ends, 0);
}

TEST_F(WindowRegistryTest, ClosingTheMainWindowWhileAnotherIsOnScreenKeepsTheProgramRunning) {
  registry.show(WindowKind::Main);
  registry.show(WindowKind::Results);
  registry.close(WindowKind::Main);
  EXPECT_EQ(program_ends, 0);
  EXPECT_NE(registry.find(WindowKind::Results), nullptr);

  registry.close(WindowKind::Results);
  EXPECT_EQ(program_ends, 1);
}

TEST_F(WindowRegistryTest, HiddenWindowsGoWithTheLastWindowOnScreen) {
  registry.show(WindowKind::Results);
  registry.obtain(WindowKind::Main);  // e.g. Home clicked after the user closed the main window
  registry.obtain(WindowKind::Translation);
  journal.events.clear();

  registry.close(WindowKind::Results);
  EXPECT_EQ(program_ends, 1);
  for (WindowKind kind : kAllWindowKinds) {
    EXPECT_EQ(registry.find(kind), nullptr) << window_kind_name(kind);
  }
  EXPECT_EQ(journal.events.back(), "end") << "windows are retired before the program ends";
  EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "retire"), 3);
}

TEST_F(WindowRegistryTest, AHiddenWindowShownLaterKeepsTheProgramRunning) {
  registry.show(WindowKind::Main);
  registry.obtain(WindowKind::Translation);
  registry.show(WindowKind::Translation);
  registry.close(WindowKind::Main);
  EXPECT_EQ(program_ends, 0);
  EXPECT_NE(registry.find(WindowKind::Translation), nullptr);
}

TEST_F(WindowRegistryTest, TheProgramEndsOnlyOnce) {
  registry.show(WindowKind::Main);
  registry.close(WindowKind::Main);
  registry.close(WindowKind::Main);
  EXPECT_EQ(program_ends, 1);
}

}  // namespace
}  // namespace brivane::core
