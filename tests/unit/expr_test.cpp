// expr_test.cpp -- numeric arguments and the expression language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/engine.h"
#include "driver/state.h"
#include "start_state.h"

namespace {

// Evaluates s with expr; returns the value, the unread rest and stderr.
struct Eval {
  int16_t value;
  std::string rest;
  std::string err;
};

Eval eval(Commands& cmd, const char* s) {
  const char* end = nullptr;
  testing::internal::CaptureStderr();
  int16_t v = cmd.expr_at(s, &end);
  std::string err = testing::internal::GetCapturedStderr();
  return {v, end, err};
}

struct ValueCase {
  const char* text;
  int16_t value;
  const char* rest;  // what expr leaves unread
};

TEST(Expr, Values) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  engine->page.start_numbering(8);
  engine->page.record_motion(10, 0);  // on page 7
  const ValueCase cases[] = {
      {"2+3*4", 14, ""},
      {"(2+3)*4", 20, ""},
      {"7/2", 3, ""},
      {"(-7/2)", -3, ""},
      {"(-7%3)", -1, ""},
      {"7%3", 1, ""},
      {"10-2-3", 5, ""},
      {"-3*2+1", -5, ""},
      {"+4", 4, ""},
      {"3>2", 1, ""},
      {"2>3", 0, ""},
      {"2>=2", 1, ""},
      {"2<3", 1, ""},
      {"3<=2", 0, ""},
      {"1<>1", 0, ""},
      {"1<>2", 1, ""},
      {"1=1", 1, ""},
      {"2&1", 0, ""},
      {"3&1", 1, ""},
      {"2:0", 1, ""},
      {"0:0", 0, ""},
      {"3>-1", 1, ""},
      {"(1<2)&(3<4)", 1, ""},
      {"1<2<3", 1, "<3"},
      {"1 + 2", 1, " + 2"},
      {"'abc'abc'", 1, ""},
      {"\"abc\"abd\"", 0, ""},
      {"'a b'a b'x", 1, "x"},
      {"'abc'abc\n", 0, ""},  // no closing quote: the line end is compared too
      {"''", 1, ""},
      {"#", 7, ""},
      {"#+1", 8, ""},
      {"32767+1", -32768, ""},
      {"65536", 0, ""},
      {"300*300", static_cast<int16_t>(90000 - 65536), ""},
      {"0-32760", NOVALUE, ""},
      {"12abc", 12, "abc"},
  };
  for (const ValueCase& c : cases) {
    Eval e = eval(cmd, c.text);
    EXPECT_EQ(e.value, c.value) << c.text;
    EXPECT_EQ(e.rest, c.rest) << c.text;
    EXPECT_EQ(e.err, "") << c.text;
  }
}

// # is the page being printed while a page is open; before the first page
// and between pages (VLINENO at the page length) it is the next page, as the
// escape gives it.
TEST(Expr, PageNumberBetweenPages) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  engine->page.start_numbering(41);
  const struct {
    int16_t vlineno;
    int16_t page;
  } cases[] = {{-1, 41}, {0, 40}, {65, 40}, {66, 41}};
  for (const auto& c : cases) {
    engine->page.record_motion(c.vlineno, 0);
    EXPECT_EQ(eval(cmd, "#").value, c.page) << "VLINENO " << c.vlineno;
    EXPECT_EQ(eval(cmd, "(#%2)=0").value, c.page % 2 == 0) << "VLINENO " << c.vlineno;
  }
}

struct ErrorCase {
  const char* line;  // as handed to get_val2: the command name first
  int caret;         // column of the caret under the echo
};

// Every error gives NOVALUE and the report: the argument echoed from the
// command name, and a caret under the place of the error.
TEST(Expr, ErrorReports) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  const ErrorCase cases[] = {
      {"ls 1==1\n", 5},      // equality is the single "="
      {"ls 7%-3\n", 5},      // no sign after an infix operator
      {"ls 2*-3\n", 5},
      {"ls (1+2\n", 7},      // missing ")": the character after the 2
      {"ls 1+nosuch\n", 5},  // undefined register: its first character
      {"ls ()\n", 4},        // empty name
      {"ls 1/0\n", 5},       // division and remainder by zero
      {"ls 5%(1-1)\n", 5},
      {"ls (0-32767-1)/(0-1)\n", 15},  // the quotient does not fit
      {"ls -\x80\n", 4},     // bytes above 127 are no name characters
  };
  for (const ErrorCase& c : cases) {
    char sign = 0;
    const char* end = nullptr;
    testing::internal::CaptureStderr();
    int16_t v = cmd.get_val2(c.line, &sign, &end);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v, NOVALUE) << c.line;
    std::string want = std::string("Ignoring expression (with error):\n") + c.line + "\n" +
                       std::string(static_cast<size_t>(c.caret), ' ') + "^\n";
    EXPECT_EQ(err, want) << c.line;
  }
}

struct DivisionCase {
  const char* text;
  int caret;         // column of the caret: the first divisor without quotient
  const char* rest;  // what expr leaves unread
};

// A division without quotient is reported at its divisor, but the scan reads
// on to the end of the expression, so that the rest of the line is what
// follows the expression; a syntax error after it stops the scan there.
TEST(Expr, DivisionWithoutQuotient) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  const DivisionCase cases[] = {
      {"1/0 .{", 2, " .{"},
      {"5%(1-1)+2 x", 2, " x"},
      {"(8/0)>1 y", 3, " y"},
      {"1/0/0", 2, ""},
      {"(0-32767-1)/(0-1)", 12, ""},
      {"1/0+nosuch z", 2, "nosuch z"},
  };
  for (const DivisionCase& c : cases) {
    Eval e = eval(cmd, c.text);
    EXPECT_EQ(e.value, NOVALUE) << c.text;
    EXPECT_EQ(e.rest, c.rest) << c.text;
    std::string want = std::string("Ignoring expression (with error):\n") + c.text + "\n" +
                       std::string(static_cast<size_t>(c.caret), ' ') + "^\n";
    EXPECT_EQ(e.err, want) << c.text;
  }
}

TEST(Expr, RegistersByName) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  Definitions& defs = engine->definitions;
  char* ab1 = defs.regist("ab1");
  char* x = defs.regist("x");
  ASSERT_NE(ab1, nullptr);
  ASSERT_NE(x, nullptr);
  put16(ab1, 41);
  put16(x, -3);
  EXPECT_EQ(eval(cmd, "ab1+1").value, 42);
  EXPECT_EQ(eval(cmd, "x*x").value, 9);
  EXPECT_EQ(eval(cmd, "(ab1>40)&(x<0)").value, 1);
  Eval e = eval(cmd, "ab");  // a prefix of a register name is another name
  EXPECT_EQ(e.value, NOVALUE);
  EXPECT_NE(e.err, "");
}

struct ArgCase {
  const char* line;
  int16_t value;
  char sign;
  const char* rest;  // where the scan stopped
};

TEST(GetVal2, SignAndEnd) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  const ArgCase cases[] = {
      {"ls\n", NOVALUE, 0, ""},
      {"ls   \n", NOVALUE, 0, ""},
      {"ls ;3\n", NOVALUE, ';', ";3\n"},
      {"ls \r\n", NOVALUE, '\r', "\r\n"},
      {"ls +\n", NOVALUE, '+', ""},
      {"ls + 3\n", 3, '+', "\n"},
      {"ls\t+3 x\n", 3, '+', " x\n"},
      {"ls -7/2\n", 3, '-', "\n"},
      {"ls --3\n", -3, '-', "\n"},
      {"if !0 text\n", 0, '!', " text\n"},
      {"ls 4\n", 4, '4', "\n"},
      {"wh -2 xx\n", 2, '-', " xx\n"},
      {"lsfoo 5\n", 5, '5', "\n"},
  };
  for (const ArgCase& c : cases) {
    char sign = 'Z';
    const char* end = nullptr;
    int16_t v = cmd.get_val2(c.line, &sign, &end);
    EXPECT_EQ(v, c.value) << c.line;
    EXPECT_EQ(sign, c.sign) << c.line;
    EXPECT_STREQ(end, c.rest) << c.line;
  }
}

TEST(SetNxtVal, FurtherArguments) {
  FreshEngine engine;
  Commands& cmd = engine->commands;
  const char* line = "nm 1 5 +2 -1\n";
  char sign;
  const char* pos;
  ASSERT_EQ(cmd.get_val2(line, &sign, &pos), 1);
  int16_t a = 9, b = 4, c = 4, d = 4;
  cmd.setnxtval(&pos, &a, 1, 1, 135);
  cmd.setnxtval(&pos, &b, 1, 0, 135);
  cmd.setnxtval(&pos, &c, 1, 0, 135);
  cmd.setnxtval(&pos, &d, 1, 0, 135);  // no argument left: unchanged
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);

  // An argument with an error applies the default after the report.
  const char* bad = "nm 1 x\n";
  ASSERT_EQ(cmd.get_val2(bad, &sign, &pos), 1);
  testing::internal::CaptureStderr();
  cmd.setnxtval(&pos, &a, 7, 1, 135);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a, 7);
  EXPECT_EQ(err, "Ignoring expression (with error):\n x\n\n ^\n");

  // Bounds apply to further arguments too.
  const char* big = "nm 1 900\n";
  ASSERT_EQ(cmd.get_val2(big, &sign, &pos), 1);
  cmd.setnxtval(&pos, &a, 1, 1, 135);
  EXPECT_EQ(a, 135);
}

}  // namespace
