#include <gtest/gtest.h>

#include "tests/support/test_kit.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Death tests fork; "threadsafe" re-runs the test program for them, which
  // is safe with the watchdog and SDL threads some tests start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  port_test::install_test_handlers();
  return RUN_ALL_TESTS();
}
