// smoke_test.cpp -- the start state after init_defaults.
#include <gtest/gtest.h>

#include "driver/state.h"

TEST(Defaults, StartValues) {
  init_defaults();
  EXPECT_EQ(RMVAL, 66);
  EXPECT_EQ(INVAL, 0);
  EXPECT_EQ(PLVAL[0], 66);
}
