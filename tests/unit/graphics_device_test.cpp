/*
 * Checks has_usable_gpu against device folders built in a temporary folder. Each parameter names
 * the entries to create and the mode they get, and the test fills the folder. It then becomes an
 * ordinary user through AsOrdinaryUser and compares the result with the expected answer. A last
 * test points the function at a folder that does not exist.
 */
#include "graphics_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/ordinary_user.h"

namespace brivane::core {
namespace {

namespace fs = std::filesystem;

// A device folder laid out in a temporary folder: its entries stand in for the device nodes.
struct DeviceCase {
  const char* what;
  std::vector<std::string> entries;
  fs::perms mode;  // of every entry
  // What has_usable_gpu must return for this folder.
  bool usable;
};

// Lets gtest print a case by its description instead of its raw bytes.
void PrintTo(const DeviceCase& device, std::ostream* out) {
  *out << device.what;
}

class GraphicsDeviceTest : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    // The folder is made reachable by others so the ordinary user the test becomes can still look
    // inside it.
    fs::create_directory(devices_);
    testing::let_others_reach(devices_);
  }

  testing::TempFolder temp_;
  // Declared after temp_, so temp_ already exists when its path is taken here.
  const fs::path devices_ = temp_.path() / "dri";
};

TEST_P(GraphicsDeviceTest, NeedsARenderNodeTheUserMayOpen) {
  const DeviceCase& device = GetParam();
  for (const std::string& name : device.entries) {
    // Each entry is a one-byte regular file rather than a real device node, so making it needs no
    // privilege.
    std::ofstream(devices_ / name).put('\0');
    // The mode is set after the write, so a read-only mode cannot stop the entry from being
    // filled.
    fs::permissions(devices_ / name, device.mode);
  }
  // The switch happens after the entries exist, because root passes permission bits and would make
  // a closed node look usable.
  testing::AsOrdinaryUser ordinary;
  ASSERT_TRUE(ordinary.ordinary()) << "running as root without the right to become nobody";
  EXPECT_EQ(has_usable_gpu(devices_), device.usable) << device.what;
}

constexpr fs::perms kOpenToAll = fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read | fs::perms::others_write;
// A render node for the "render" group only, when the user is not in it.
constexpr fs::perms kGroupOnly =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;

// Only the cases with a renderD entry the user may both read and write expect true; a card entry
// alone, a group-only node and a read-only node all expect false.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicsDeviceTest,
    ::testing::Values(
        DeviceCase{"no devices", {}, kOpenToAll, false},
        DeviceCase{"a display card, no render node", {"card0"}, kOpenToAll, false},
        DeviceCase{"a render node", {"card0", "renderD128"}, kOpenToAll, true},
        DeviceCase{"the second of two", {"renderD128", "renderD129"}, kOpenToAll, true},
        DeviceCase{"a render node closed to the user", {"renderD128"}, kGroupOnly, false},
        DeviceCase{"a render node read-only",
                   {"renderD128"},
                   fs::perms::owner_read | fs::perms::others_read,
                   false}));

// A missing folder must read as no GPU rather than fail.
TEST(GraphicsDeviceFolderTest, AMissingFolderMeansNoGpu) {
  const testing::TempFolder temp;
  EXPECT_FALSE(has_usable_gpu(temp.path() / "no-such-folder"));
}

}  // namespace
}  // namespace brivane::core
