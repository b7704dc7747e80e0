#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace brivane::testing
