// setters_test.cpp -- plain parameters, value stacks and character parameters.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "commands/commands.h"
#include "driver/state.h"
#include "format/format.h"
#include "start_state.h"

namespace {

struct SetCase {
  int16_t start, val;
  char sign;
  int16_t def, lo, hi;
  int16_t want;
};

TEST(Set, DefaultRelativeAbsoluteAndBounds) {
  const SetCase cases[] = {
      {5, NOVALUE, '+', 3, 0, 135, 3},   // no argument: the default, sign ignored
      {5, 2, '+', 1, 0, 135, 7},
      {5, 9, '-', 1, 0, 135, 0},         // clipped at the lower bound
      {5, 9, '9', 1, 0, 135, 9},         // any other sign: absolute
      {5, 9, '!', 1, 0, 135, 9},
      {5, 500, '0', 1, 0, 135, 135},
      {5, 7, '0', 1, 10, 5, 10},         // crossed bounds: the lower one wins
      {5, NOVALUE, 0, 1, 10, 5, 10},
      {32767, 1, '+', 0, -32768, 32767, -32768},  // wraps before the bounds
  };
  for (const SetCase& c : cases) {
    int16_t v = c.start;
    EXPECT_EQ(set(&v, c.val, c.sign, c.def, c.lo, c.hi), c.want) << c.start << c.sign << c.val;
    EXPECT_EQ(v, c.want);
  }
}

using Stack = std::array<int16_t, 4>;

Stack stack_of(const int16_t* s) { return {s[0], s[1], s[2], s[3]}; }

TEST(SetS, PushPopAndBounds) {
  int16_t s[4] = {3, 2, 1, 1};
  EXPECT_EQ(setS(s, 5, '0', 9, 0, 135), 5);
  EXPECT_EQ(stack_of(s), (Stack{5, 3, 2, 1}));
  EXPECT_EQ(setS(s, NOVALUE, '0', 9, 0, 135), 3);
  EXPECT_EQ(stack_of(s), (Stack{3, 2, 1, 9}));
  for (int i = 0; i < 4; i++) setS(s, NOVALUE, '+', 9, 0, 135);
  EXPECT_EQ(stack_of(s), (Stack{9, 9, 9, 9}));

  // A relative push changes the value that was current.
  int16_t r[4] = {4, 4, 4, 4};
  setS(r, 1, '+', 1, 0, 135);
  EXPECT_EQ(stack_of(r), (Stack{5, 4, 4, 4}));
  setS(r, 7, '-', 1, 0, 135);
  EXPECT_EQ(stack_of(r), (Stack{0, 5, 4, 4}));

  // Crossed bounds: the upper one wins, the opposite of set.
  int16_t c[4] = {1, 1, 1, 1};
  EXPECT_EQ(setS(c, 7, '0', 1, 10, 5), 5);
  EXPECT_EQ(setS(c, NOVALUE, '0', 1, 10, 5), 5);

  // A value brought back by a pop is forced into the bounds of the moment.
  int16_t p[4] = {2, 100, 1, 1};
  EXPECT_EQ(setS(p, NOVALUE, '0', 1, 0, 50), 50);
  EXPECT_EQ(setS(p, NOVALUE, '0', 1, 5, 50), 5);
}

TEST(SetS, LineSpacingHistory) {
  FreshEngine engine;
  Page& page = engine->page;
  page.set_ls(2, '2');
  page.set_ls(3, '3');
  page.set_ls(NOVALUE, 0);
  EXPECT_EQ(page.lsval(), 2);
  page.set_ls(NOVALUE, 0);
  EXPECT_EQ(page.lsval(), 1);
  page.set_ls(NOVALUE, 0);
  EXPECT_EQ(page.lsval(), 1);
}

struct CharCase {
  const char* line;  // the command line at LIN
  int16_t want;
};

// setchar takes the first character after the name literally.
TEST(SetChar, LiteralCharacter) {
  FreshEngine engine;
  const CharCase cases[] = {
      {"cf +\n", '+'},      // not a relative change
      {"cf -5\n", '-'},
      {"cf \t#x\n", '#'},
      {"cf\n", 94},         // no character: the default
      {"cf", 94},
      {"cf \xc8\n", 33},    // byte 200 is negative: the lower bound
      {"cf \x7f\n", 127},
  };
  for (const CharCase& c : cases) {
    int16_t cf[4] = {94, 94, 94, 94};
    engine->input.set_line(c.line);
    EXPECT_EQ(setchar(test_engine(), cf, 1, 94, 33, 127), c.want) << c.line;
    EXPECT_EQ(cf[0], c.want);
  }
}

// .cf is stacked, .lc plain: its default is a blank, not its start value.
TEST(SetChar, PlainAndStacked) {
  FreshEngine e;
  Commands& cmd = e->commands;
  run_command(*e, ".cf !");
  EXPECT_EQ(cmd.cfval_stack(), (Stack{'!', 94, 94, 94}));
  run_command(*e, ".cf");
  EXPECT_EQ(cmd.cfval_stack(), (Stack{94, 94, 94, 94}));

  EXPECT_EQ(cmd.lcval(), '.');
  run_command(*e, ".lc");
  EXPECT_EQ(cmd.lcval(), 32);
  run_command(*e, ".lc *");
  EXPECT_EQ(cmd.lcval(), '*');
}

}  // namespace
