// ruler_test.cpp -- checking rulers, and expanding tabs and leaders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "driver/engine.h"
#include "driver/state.h"
#include "output/output.h"
#include "start_state.h"

namespace {

// The print line the tab expansion works on.
void set_print_line(const char* s) { test_engine().printer.replace_print_line(s, std::strlen(s)); }
const char* print_line() { return test_engine().printer.outbuf2(); }

struct RulerCase {
  const char* text;
  int ok;
  int16_t inval, rmval;
};

TEST(VerifyRR, AcceptsAndRefuses) {
  const RulerCase cases[] = {
      {"L----R", 1, 0, 6},
      {"   L----R", 1, 3, 9},
      {"LR", 1, 0, 2},
      {"L-lcr.,-R", 1, 0, 9},
      {"L---r", 0, 0, 0},   // must end in "R"
      {"L-C-R", 0, 0, 0},   // stop letters are lower case
      {"L-R-R", 0, 0, 0},
      {"", 0, 0, 0},
      {"R", 0, 0, 0},
      {"-L--R", 0, 0, 0},   // "L" must follow the blanks
      {"\tL--R", 0, 0, 0},  // only spaces may lead
      {"L--R ", 0, 0, 0},
  };
  // The longest ruler first, so that what a shorter one leaves of it shows.
  const std::string longest = " L" + std::string(LINESIZE - 4, '-') + "R";
  for (const RulerCase& c : cases) {
    FreshEngine e;
    Commands& cmd = e->commands;
    ASSERT_EQ(cmd.verifyRR(longest.c_str()), 1);
    std::string before(cmd.ruler(), LINESIZE);
    EXPECT_EQ(cmd.verifyRR(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(cmd.inval(), c.inval) << c.text;
      EXPECT_EQ(cmd.rmval(), c.rmval) << c.text;
      EXPECT_STREQ(cmd.ruler(), c.text);
      for (size_t i = std::strlen(c.text); i < LINESIZE; i++)
        ASSERT_EQ(cmd.ruler()[i], 0) << c.text;
    } else {
      EXPECT_EQ(cmd.inval(), 1) << c.text;
      EXPECT_EQ(cmd.rmval(), LINESIZE - 1) << c.text;
      EXPECT_EQ(std::string(cmd.ruler(), LINESIZE), before) << c.text;
    }
  }
}

TEST(RedoRR, DefaultRuler) {
  FreshEngine e;
  Commands& cmd = e->commands;
  cmd.verifyRR("  L-R");
  cmd.redoRR();
  EXPECT_STREQ(cmd.ruler(),
               "L----l----l----l----l----l----l----l----l----l----l----l----l----R");
  EXPECT_EQ(cmd.inval(), 0);
  EXPECT_EQ(cmd.rmval(), 66);
}

struct DetabCase {
  const char* ruler;  // null: the default ruler
  const char* line;
  const char* want;
  const char* err;
};

const std::string X62(62, 'x');
const std::string X62TAB = X62 + "\tab";
const std::string X62WANT = X62 + "  ab";

TEST(Detab, Expansion) {
  const DetabCase cases[] = {
      {nullptr, "a\tb", "a    b", ""},
      {nullptr, "a^tb", "a    b", ""},      // tab mark
      {nullptr, "a^Tb", "a    b", ""},
      {nullptr, "a^Ab", "a....b", ""},      // leader mark, filled with the leader character
      {nullptr, "a\x01" "b", "a....b", ""},
      {nullptr, X62TAB.c_str(), X62WANT.c_str(), ""},  // the final R aligns right
      {"L-----.---R", "\t3.14", "     3.14", ""},
      {"L-----.---R", "\t42", "    42", ""},
      {"L----,R", "\t3,5", "    3,5", ""},
      {"L-----c---R", "\tabcd", "    abcd", ""},
      {"L-----c---R", "\tabc", "     abc", ""},
      {"L----r----r-R", "\tab\tc", "    ab    c", ""},  // a field ends at the next tab
      {"L-r---R", "\tabcd", "abcd", ""},     // target left of the column: no fill
      {"L---R", "abcdef\tg", "abcdefg", ""},  // no stop after the tab: no fill
      {"  L--lR", "\tx", "x", ""},            // a blank in front of "L" is no stop
      {nullptr, "a^u\tb", "a^u    b", ""},    // other codes survive, column unchanged
      {nullptr, "abc^(de^)\tx", "abc^(de^)  x", ""},
      {nullptr, "abc^)\tx", "abc^)  x", ""},  // restore without save: unchanged
      {nullptr, "ab^H\tx", "ab^H    x", ""},
      {nullptr, "^H\tx", "^H     x", ""},   // backspace stops at column 0
      {nullptr, "~\tb", "~\tb", ""},          // a translated tab is not expanded
      {nullptr, "~a\tb", "~a    b", ""},      // a translated pair is one column
      {nullptr, "a\r\n\tb", "a    b", ""},
      {nullptr, "a\x02\tb\x1b", "a    b", "\nweird character value: 2\n\nweird character value: 33\n"},
      {nullptr, "a\tb^", "a    b^", ""},
      {nullptr, "a\tb~", "a    b~", ""},
      {nullptr, "^^tb", "^\tb", ""},  // the second caret begins the mark; the tab is its code
      {nullptr, "a^b~c^(x^)", "a^b~c^(x^)", ""},  // no tab at all: unchanged
  };
  for (const DetabCase& c : cases) {
    FreshEngine e;
    if (c.ruler) {
      ASSERT_EQ(e->commands.verifyRR(c.ruler), 1) << c.ruler;
    }
    set_print_line(c.line);
    testing::internal::CaptureStderr();
    e->commands.detab();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(print_line(), c.want) << c.line;
    EXPECT_EQ(err, c.err) << c.line;
  }
}

TEST(Detab, FillCharacters) {
  FreshEngine e;
  run_command(*e, ".tc _");
  run_command(*e, ".lc -");
  set_print_line("a\tb^ac");
  e->commands.detab();
  EXPECT_STREQ(print_line(), "a____b----c");
}

// An expansion longer than the line buffer is cut at its end; a two-byte
// pair is never split.
TEST(Detab, CutAtBufferEnd) {
  FreshEngine e;
  Commands& cmd = e->commands;
  std::string ruler = "L" + std::string(199, '-') + "l" + std::string(50, '-') + "R";
  ASSERT_EQ(cmd.verifyRR(ruler.c_str()), 1);
  std::string line = "\t";
  for (int i = 0; i < 60; i++) line += "~a";
  set_print_line(line.c_str());
  cmd.detab();
  std::string want = std::string(200, ' ');
  for (int i = 0; i < 27; i++) want += "~a";
  EXPECT_EQ(std::string(print_line()), want);

  set_print_line(("\t" + std::string(120, 'z')).c_str());
  cmd.detab();
  EXPECT_EQ(std::string(print_line()), std::string(200, ' ') + std::string(54, 'z'));
}

}  // namespace
