#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "freed_memory.h"
#include "support/main_loop.h"
#include "support/window_test.h"

namespace brivane {
namespace {

using namespace std::chrono_literals;
using core::WindowKind;

// The pages this process has written to and holds alone, in KiB.
long private_dirty_kib() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::stringstream text;
  text << rollup.rdbuf();
  std::smatch found;
  const std::string all = text.str();
  if (!std::regex_search(all, found, std::regex(R"(Private_Dirty:\s+(\d+) kB)"))) {
    return -1;
  }
  return std::stol(found[1]);
}

class FreedMemoryTest : public testing::WindowTest {
 protected:
  int given_back = 0;
  app::FreedMemory freed{50ms, [this] {
                           app::FreedMemory::give_back_heap();
                           ++given_back;
                         }};
};

// The C library gives back by itself only what lies at the top of its heap: memory freed
// between blocks still in use stays the program's until it is handed back.
TEST_F(FreedMemoryTest, MemoryFreedBetweenBlocksStillInUseGoesBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps its own heap";
#endif
  std::vector<std::unique_ptr<char[]>> blocks(200'000);
  for (auto& block : blocks) {
    block = std::make_unique<char[]>(256);
    block[0] = 1;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i % 64 != 0) {
      blocks[i].reset();
    }
  }
  const long held = private_dirty_kib();
  ASSERT_GT(held, 0);

  freed.after_work();
  ASSERT_TRUE(testing::run_until([this] { return given_back == 1; }));
  EXPECT_LT(private_dirty_kib(), held - 30 * 1024)
      << "about 48 MiB were freed between blocks in use";
}

// However often work ends, the heap is walked at most once in each interval, and work that ends
// after that is followed by its own turn.
TEST_F(FreedMemoryTest, HandedBackOnceAfterEachBurstAtMostOncePerInterval) {
  for (int i = 0; i < 100; ++i) {
    freed.after_work();
  }
  EXPECT_EQ(given_back, 0) << "handed back during the work";
  ASSERT_TRUE(testing::run_until([this] { return given_back == 1; }));
  EXPECT_TRUE(testing::holds_for([this] { return given_back == 1; }, 150ms));

  freed.after_work();
  EXPECT_TRUE(testing::run_until([this] { return given_back == 2; }))
      << "work after a hand-back had none of its own";
}

// The windows tell the ends of their bursts of work: a window shown, closed windows destroyed,
// a page's load finished.
TEST_F(FreedMemoryTest, TheWindowsTellWhenWorkHasEnded) {
  int told = 0;
  windows->signal_work_done().connect([&told] { ++told; });

  windows->show(WindowKind::Main);
  EXPECT_GE(told, 1) << "a window shown";

  told = 0;
  engine(WindowKind::Main).signal_load_finished().emit();
  EXPECT_EQ(told, 1) << "a page's load finished";

  windows->show(WindowKind::Results);
  told = 0;
  windows->close(WindowKind::Results);
  EXPECT_TRUE(testing::run_until([&told] { return told >= 1; })) << "a window closed";
}

}  // namespace
}  // namespace brivane
