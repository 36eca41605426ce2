// smoke_test.cpp -- the start state that set_start_values gives.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/state.h"
#include "format/format.h"
#include "output/output.h"
#include "start_state.h"

TEST(Defaults, StartValues) {
  FreshEngine engine;
  EXPECT_EQ(RMVAL, 66);
  EXPECT_EQ(INVAL, 0);
  EXPECT_EQ(engine->page.plval(), 66);
  EXPECT_EQ(engine->printer.output_file(), stdout);
  EXPECT_EQ(std::strncmp(RULER, "L----l----l", 11), 0);
  EXPECT_EQ(RULER[65], 'R');
  EXPECT_EQ(engine->printer.ucol(), -1);
  EXPECT_EQ(engine->printer.xcol(), -1);
}

// Every environment starts as the environment's start values: switching to
// any of them at once changes nothing.
TEST(Defaults, EveryEnvironmentStartsTheSame) {
  for (int16_t ev = 1; ev < 4; ev++) {
    FreshEngine e;
    e->filler.chgenv(0, ev);
    EXPECT_EQ(RMVAL, 66) << "environment " << ev;
    EXPECT_EQ(e->printer.mcnt(), 1);
    EXPECT_EQ(e->filler.fill(), 1);
    EXPECT_EQ(e->filler.justify(), 1);
    EXPECT_EQ(e->page.lsval(), 1);
    EXPECT_EQ(std::strncmp(RULER, "L----l----l", 11), 0);
  }
}
