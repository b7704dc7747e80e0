#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/scratch.h"

namespace brivane::testing {

// Root may open and write anything; a refusal is only real for an ordinary user. While one of
// these lives, a test running as root acts as the unprivileged user "nobody" (effective ids).
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (geteuid() == 0) {
      active_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    }
  }
  ~AsOrdinaryUser() {
    if (active_) {
      EXPECT_EQ(seteuid(0), 0);
      EXPECT_EQ(setegid(0), 0);
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  // False when the test runs as root and could not become "nobody".
  bool ordinary() const { return active_ || geteuid() != 0; }

 private:
  // The uid and gid of "nobody" on Debian.
  static constexpr uid_t kNobody = 65534;
  bool active_ = false;
};

// Lets every user pass through the folders from `folder` up to the test's scratch folder, which
// are the owner's alone, so that a test acting as an ordinary user reaches `folder` and meets
// only the refusal the test set up there.
inline void let_others_reach(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(in_scratch(folder)) << folder;
  for (fs::path each = folder.lexically_normal();; each = each.parent_path()) {
    fs::permissions(each, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
    if (each == scratch()) {
      return;
    }
  }
}

}  // namespace brivane::testing
