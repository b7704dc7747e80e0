#include <gmock/gmock.h>

#include "support/scratch.h"

// Tests without a display. The program's own HOME and XDG folders come first, so nothing a test
// does reaches the user's.
int main(int argc, char** argv) {
  brivane::testing::isolate_process();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
