#include <gtest/gtest.h>

#include "support/own_home.h"

// The main of test programs that need no display: a throw-away home first, then the tests.
int main(int argc, char** argv) {
  const brivane::testing::OwnHome home;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
