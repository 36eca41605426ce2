// printer_test.cpp -- the printer driver on OUTBUF2, checked byte for byte,
// and the reader of code sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/driver.h"
#include "driver/engine.h"
#include "driver/state.h"
#include "format/format.h"
#include "output/output.h"
#include "start_state.h"

namespace {

// Runs the printer with a scratch output stream and returns what it wrote.
class PrintLine : public ::testing::Test {
 protected:
  void SetUp() override {
    place(0, 1);  // the paper stands at the line: no motion
    engine_->printer.plain_modes();
    tmp_ = std::tmpfile();
    engine_->printer.use_output_file(tmp_);
  }
  void TearDown() override {
    engine_->printer.close_output_file();  // closes tmp_
  }
  std::string bytes() {
    engine_->printer.flush_output();
    std::fflush(tmp_);
    std::string s;
    std::rewind(tmp_);
    int c;
    while ((c = std::fgetc(tmp_)) != EOF) s.push_back(static_cast<char>(c));
    std::fseek(tmp_, 0, SEEK_END);  // further output is appended
    return s;
  }
  std::string print(const char* line, int numbered = 0) {
    engine_->printer.replace_print_line(line, std::strlen(line));
    engine_->printer.flush_output();
    long start = std::ftell(tmp_);
    engine_->printer.printout(numbered);
    return bytes().substr(static_cast<size_t>(start));
  }
  // The next line at page line v; the last printed line's bottom row b.
  void place(int16_t v, int16_t b) { engine_->page.line_printed(v, 0, b); }
  // The feeds as .fr defines them: steps per line, the codes to fractional
  // (fr) and to whole (wh) line feeds (null: none).  .fr stores the code to
  // whole feeds with one step a line, to fractional ones with more.
  void feeds(int16_t steps, const char* fr, const char* wh) {
    Printer& p = engine_->printer;
    p.define_feeds(1, wh);
    p.define_feeds(steps == 1 ? 2 : steps, fr);
    if (steps == 1) p.define_feeds(1, wh);
  }
  FreshEngine engine_;
  FILE* tmp_ = nullptr;
};

// Records: count byte and codes.
char REC_E[] = "\x03<e>";
char REC_P[] = "\x01P";
char REC_FR[] = "\x02" "F2";
char REC_WH[] = "\x02" "W1";

}  // namespace

TEST(PrinterClass, Table) {
  struct {
    char c;
    int16_t cls;
  } cases[] = {{'~', 2}, {'^', -1}, {'a', 1}, {'\x7f', 1}, {'\xfe', 1}, {' ', 0},
               {'\n', -2}, {'\r', -2}, {0, -2}, {'\t', -3}, {'\x01', -5}, {'\x1b', -4}};
  for (auto& k : cases) EXPECT_EQ(class_(test_engine(), k.c), k.cls) << int(k.c);
  // The flags are compared with their current values.
  test_engine().printer.use_translation_flag('@');
  run_command(test_engine(), ".cf ~");
  EXPECT_EQ(class_(test_engine(), '@'), 2);
  EXPECT_EQ(class_(test_engine(), '~'), -1);
  EXPECT_EQ(class_(test_engine(), '^'), 1);
}

// Each print mode's pass structure, for a line already at the paper position.
TEST_F(PrintLine, PassStructure) {
  engine_->printer.define_code('~', 'e', REC_E);
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"ab", "ab\r\r"},
      {"a b", "a b\r\r"},
      {"a^H_", "a\r_\r\r"},                  // head passed the column: second pass
      {"^Ha", "a\r\r"},                      // backspace at column 0 stays there
      {"^Bab^b", "ab\rab\rab\r\r"},          // bold: three strikes
      {"^Dab^d", "ab\rab\r\r"},              // double print: two strikes
      {"^B^Dx^d^b", "x\rx\rx\rx\rx\rx\r\r"},  // modes multiply
      {"^Uab^u", "ab\r__\r\r"},
      {"^Xab^x", "ab\r--\r\r"},
      {"^U^Xab^x^u", "ab\r--\r__\r\r"},      // cross-out row before underline row
      {"a^Ub^uc", "abc\r _\r\r"},
      {"ab^H^H^Uc^u", "ab\rc\r\r"},      // marks are made in a strike's first pass only
      {"^B^Ua^u^b", "a\r_\ra\r_\ra\r_\r\r"},  // each strike has its underline row
      {"a^(bc^)__", "abc\r __\r\r"},         // column save and restore
      {"ab^[^Hx^]c", "abc\r x\r\r"},
      {"~e!", "<e>!\r\r"},                   // translation takes one column
      {"~q", "~?\r\r"},                      // no translation
      {"~ a", " a\r\r"},                     // flag before a blank: one blank column
      {"^Bx~e^b", "x<e>\rx<e>\rx<e>\r\r"},    // translated characters are struck again
      {"a^Qb", "ab\r\r"},                    // unknown control letter: nothing
      {"a\xfe" "b", "a\xfe" "b\r\r"},        // high bytes print as they are
      {"a^", "a\r\r"},                       // a trailing control character ends the scan
  };
  for (auto& k : cases) {
    engine_->printer.plain_modes();
    place(engine_->page.vlineno(), 1);
    EXPECT_EQ(print(k.line), k.out) << k.line;
    EXPECT_EQ(engine_->printer.dpos(), -1) << k.line;
    EXPECT_EQ(engine_->printer.ucol(), -1) << k.line;
  }
}

TEST(PrinterLbc, CountsWhatARowCanPrint) {
  struct {
    int16_t row;
    const char* s;
    int16_t n;
  } cases[] = {
      {0, "ab c", 3},
      {0, "~ab", 2},           // the flag itself takes no column
      {0, "~~a", 1},
      {-1, "a^+b^-c", 1},      // only the raised character
      {0, "a^+b^-c", 3},       // the raised row counts as above
      {0, "a^-b", 1},
      {1, "a^-b", 2},
      {9, "a^Bb^", 2},         // pairs never count; a trailing "^" ends the count
      {0, "^^a", 1},
      {0, "a\xfe\x01\tb", 3},  // high bytes count, control characters do not
  };
  for (auto& k : cases) EXPECT_EQ(lbc(test_engine(), k.row, k.s), k.n) << k.row << " " << k.s;
}

TEST_F(PrintLine, ModesLeftOnCarryToTheNextLine) {
  EXPECT_EQ(print("^Ua^B"), "a\r_\r\r");
  EXPECT_EQ(engine_->printer.uf(), 1);
  EXPECT_EQ(engine_->printer.mcnt(), 3);
  // The paper stood on that line's baseline: one line feed to the next.
  engine_->page.record_motion(1, 0);
  EXPECT_EQ(print("b"), "\nb\r_\rb\r_\rb\r_\r\r");
}

TEST_F(PrintLine, ControlCharacterIsReportedAndSkipped) {
  testing::internal::CaptureStderr();
  std::string out = print("a\tb");
  // Reported in each pass that meets it: the row's pass and the final pass.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nweird character value: 11\n\nweird character value: 11\n");
  EXPECT_EQ(out, "ab\r\r");
}

TEST_F(PrintLine, DefinedControlFunctionsAreSentInEveryPass) {
  engine_->printer.define_code('^', 'Q', REC_P);
  engine_->printer.define_code('^', 'B', REC_P);  // replaces the built-in bold
  EXPECT_EQ(print("a^Qb^H_"), "aPb\rP _\rP\r");
  place(engine_->page.vlineno(), 1);
  EXPECT_EQ(print("^Bab"), "Pab\rP\r");
}

// A code for "+" replaces the step up in the printing pass while the pass
// counter still moves the level: the raised row prints nothing and must end.
TEST_F(PrintLine, ControlFunctionOnLevelCodeDoesNotHang) {
  engine_->printer.define_code('^', '+', REC_P);
  EXPECT_EQ(print("a^+b^-"), "P\r\naPb\rP\r");
}

TEST_F(PrintLine, RaisedAndLoweredRowsWithFractionalFeeds) {
  feeds(2, REC_FR, REC_WH);
  place(1, 0);
  // The paper moves one step to the raised row (switching once), prints the
  // digit there, and one step on prints the letter on the baseline.
  EXPECT_EQ(print("a^+2^-"), "F2\n 2\r\na\r\r");
  EXPECT_TRUE(engine_->paper.fractional());
  EXPECT_EQ(engine_->page.oldbot(), 0);
  // The next line is a whole line further: back to whole line feeds.
  engine_->page.record_motion(2, 0);
  EXPECT_EQ(print("b"), "W1\nb\r\r");
  EXPECT_FALSE(engine_->paper.fractional());
  EXPECT_EQ(engine_->paper.plineno(), 2);
  EXPECT_EQ(engine_->paper.fplineno(), 0);
  // A subscript: baseline row, a fractional feed, the lowered row.
  engine_->page.record_motion(3, 0);
  EXPECT_EQ(print("x^-2^+y"), "\nx y\rF2\n 2\r\r");
  EXPECT_EQ(engine_->page.oldbot(), 1);
}

TEST_F(PrintLine, RaisedRowsWithFrvalAboveTwo) {
  feeds(3, REC_FR, nullptr);
  place(1, 0);
  EXPECT_EQ(print("^+^+a^-b^-c"), "F2\na\r\n b\r\n  c\r\r");
  EXPECT_EQ(engine_->paper.plineno(), 0);
  EXPECT_EQ(engine_->paper.fplineno(), 3);
}

// The feeds of the mode the printer is in come first, so that a motion needs
// at most one switch; a switch needs its string and fractional steps.
TEST_F(PrintLine, PadvOrderOfFeeds) {
  struct {
    int16_t frval, frq, p, fp, v, fv;
    bool fr, wh;
    const char* out;
    int16_t frq_after, p_after, fp_after;
  } cases[] = {
      {2, 0, 0, 0, 2, 1, true, true, "\n\nF2\n", 1, 2, 1},   // whole lines, then switch
      {2, 1, 0, 1, 2, 0, true, true, "\nW1\n", 0, 2, 0},      // steps, then switch back
      {2, 1, 0, 0, 1, 0, true, false, "\n", 1, 1, 0},         // no whole-line string
      {3, 0, 1, 2, 2, 1, true, true, "F2\n\n", 1, 2, 1},      // two steps over a line end
      {1, 0, 0, 0, 0, 3, true, true, "\n\n\n", 0, 3, 0},      // one step per line: no switch
      {2, 0, 0, 0, 0, 1, false, true, "\n", 0, 0, 1},         // no fractional string
  };
  for (auto& k : cases) {
    // A fresh paper, fed to the place and put in the mode of the case.
    Paper paper(*engine_);
    feeds(k.frval, REC_FR, REC_WH);
    paper.padv({k.p, k.fp});
    if (k.frq != 0)
      paper.fraction();
    else
      paper.whole();
    ASSERT_EQ(paper.plineno(), k.p);
    ASSERT_EQ(paper.fplineno(), k.fp);
    ASSERT_EQ(paper.fractional(), k.frq != 0);
    feeds(k.frval, k.fr ? REC_FR : nullptr, k.wh ? REC_WH : nullptr);
    engine_->printer.flush_output();
    long start = std::ftell(tmp_);
    const PaperPlace reached = paper.padv({k.v, k.fv});
    EXPECT_EQ(bytes().substr(static_cast<size_t>(start)), k.out) << k.v << "." << k.fv;
    EXPECT_EQ(reached.line, k.v) << k.v << "." << k.fv;
    EXPECT_EQ(reached.step, k.fv) << k.v << "." << k.fv;
    EXPECT_EQ(paper.fractional(), k.frq_after != 0) << k.v << "." << k.fv;
    EXPECT_EQ(paper.plineno(), k.p_after) << k.v << "." << k.fv;
    EXPECT_EQ(paper.fplineno(), k.fp_after) << k.v << "." << k.fv;
  }
}

// The number is printed after the passes of the baseline row, not of a
// raised row, and before the final pass.
TEST_F(PrintLine, LineNumberFollowsTheBaselineRow) {
  feeds(2, REC_FR, nullptr);
  place(1, 0);
  engine_->printer.set_numbering(7, '0', "");
  EXPECT_EQ(print("a^+2^-", 1), "F2\n     2\r\n    a\r  7\r");
  EXPECT_EQ(engine_->printer.ln(), 8);
}

TEST_F(PrintLine, PaperNeverMovesUp) {
  place(3, 0);
  EXPECT_EQ(print("a"), "\n\n\na\r\r");
  Paper& paper = engine_->paper;
  EXPECT_EQ(paper.plineno(), 3);
  testing::internal::CaptureStderr();
  PaperPlace reached = paper.padv({1, 0});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "padv():VL=1,PL=3\n");
  EXPECT_EQ(paper.plineno(), 3);
  // The refused distance is applied to the page's position instead.
  feeds(2, nullptr, nullptr);
  testing::internal::CaptureStderr();
  reached = paper.padv({1, 1});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "padv():VL=1,PL=3\n");
  EXPECT_EQ(reached.line, -2);
  EXPECT_EQ(reached.step, 0);
  EXPECT_EQ(paper.plineno(), 3);
  EXPECT_EQ(bytes(), "\n\n\na\r\r");
}

TEST_F(PrintLine, SuppressedPageKeepsTheState) {
  // A page outside the printed range, without margins above the text.
  Page& page = engine_->page;
  page.set_margin(1, 0, '0');
  page.set_margin(2, 0, '0');
  page.print_from(2);
  page.record_motion(-1, 0);  // before the first page
  page.space(0);
  ASSERT_TRUE(page.suppressed());
  feeds(2, REC_FR, nullptr);
  place(2, 0);
  EXPECT_EQ(print("a^+b^-"), "");
  EXPECT_EQ(engine_->paper.plineno(), 1);
  EXPECT_EQ(engine_->paper.fplineno(), 2);
  EXPECT_TRUE(engine_->paper.fractional());
}

TEST_F(PrintLine, ByteTwentySixIsReplaced) {
  engine_->printer.cputc(26);
  engine_->printer.set_czsub('Z');
  engine_->printer.cputc(26);
  char rec[] = "\x02\x1a" "A";
  engine_->printer.outstr(rec);
  EXPECT_EQ(bytes(), "\x9a" "ZZA");
}

TEST_F(PrintLine, LineNumbers) {
  Printer& p = engine_->printer;
  struct {
    int16_t ln, mod, lni, offs;
    const char* out;
  } cases[] = {
      {7, 1, 0, 0, "    text\r  7\r"},
      {123, 1, 0, 0, "    text\r123\r"},
      {1000, 1, 0, 0, "     text\r1000\r"},
      {10000, 1, 0, 0, "      text\r10000\r"},
      {7, 5, 0, 0, "    text\r\r"},       // not due: shifted all the same
      {10, 5, 2, 3, "         text\r      10\r"},
  };
  for (auto& k : cases) {
    // .nm numbers from 135 at most: the lines between count on from there.
    char rest[32];
    std::snprintf(rest, sizeof rest, " %d 1 %d", k.mod, k.lni);
    p.set_numbering(k.ln < 135 ? k.ln : 135, '0', " 1 1 0");
    while (p.ln() < k.ln) {
      place(engine_->page.vlineno(), 1);
      p.clear_print_line();
      p.printout(1);
    }
    p.set_numbering(k.ln, '0', rest);
    while (p.ln() < k.ln) {
      place(engine_->page.vlineno(), 1);
      p.clear_print_line();
      p.printout(1);
    }
    p.set_page_offset(k.offs, '0');
    char text[LINESIZE] = "text";
    offset(text, p.page_offset());  // as putlinout does
    p.replace_print_line(text, std::strlen(text));
    place(engine_->page.vlineno(), 1);
    p.flush_output();
    long start = std::ftell(tmp_);
    p.printout(1);
    EXPECT_EQ(bytes().substr(static_cast<size_t>(start)), k.out) << k.ln;
    EXPECT_EQ(p.ln(), k.ln + 1);
  }
  // Titles are neither shifted nor counted.
  p.set_numbering(5, '0', "");
  place(engine_->page.vlineno(), 1);
  EXPECT_EQ(print("t", 0), "t\r\r");
  EXPECT_EQ(p.ln(), 5);
}

TEST(LineOut, PutoutBlankbOffsetStayInTheBuffer) {
  FreshEngine e;
  Printer& p = e->printer;
  p.clear_print_line();
  p.use_unpaddable_space('_');
  p.putout('a');
  p.putout('_');
  p.putout('b');
  p.blankb(2);
  p.blankb(-1);
  p.putout('\n');
  EXPECT_STREQ(p.outbuf2(), "a b  ^H");
  EXPECT_EQ(p.bpos(), 8);
  char line[LINESIZE];
  std::strcpy(line, p.outbuf2());
  offset(line, 3);
  EXPECT_STREQ(line, "   a b  ^H");

  // A long line: 200 characters, offset 70 and an indent keep to 254.
  p.clear_print_line();
  p.blankb(30);
  for (int i = 0; i < 300; i++) p.putout('x');
  EXPECT_EQ(p.bpos(), LINESIZE - 1);
  EXPECT_EQ(std::strlen(p.outbuf2()), size_t(LINESIZE - 1));
  std::strcpy(line, p.outbuf2());
  offset(line, 70);
  EXPECT_EQ(std::strlen(line), size_t(LINESIZE - 1));
  EXPECT_EQ(line[69], ' ');
  EXPECT_EQ(line[70], ' ');  // the indent moved along
  EXPECT_EQ(line[100], 'x');
  offset(line, 300);
  EXPECT_EQ(std::strlen(line), size_t(LINESIZE - 1));
}

TEST(Codes, ValueAndDigit) {
  struct {
    int16_t base;
    const char* word;
    int16_t v;
  } cases[] = {
      {10, "27", 27}, {16, "1B", 27}, {16, "1b", 27}, {16, "FF", 255},
      {16, "1FF", 511}, {8, "33", 27},  {8, "9", -1},   {2, "11011", 27},
      {2, "12", -1},    {10, "4x", -1}, {10, "65535", -1},  // negative in 16 bits
      {10, "12\n", 12}, {36, "Z", 35},
  };
  for (auto& k : cases) EXPECT_EQ(value(k.base, k.word), k.v) << k.word;
  EXPECT_EQ(digit('0'), 0);
  EXPECT_EQ(digit('z'), 35);
  EXPECT_EQ(digit('/'), -1);
  EXPECT_EQ(digit(':'), -1);
}

// getcode reads the rest of the line and, for continuation lines, the input.
TEST(Codes, GetcodeSyntax) {
  // 126 and 127 one-digit codes, half of them on a continuation line.
  std::string half = "";
  for (int i = 0; i < 63; i++) half += " 7";
  std::string codes126 = "x D" + half + "\n";
  std::string rest126 = half + " .\n";
  std::string rest127 = half + " 7 .\n";
  struct {
    const char* line;   // the command line ("x" is the command word)
    const char* more;   // continuation input
    int result;
    const char* rec;    // expected record when result is '.'
    size_t reclen;
    const char* err;
  } cases[] = {
      {"x D 27 52 .\n", "", '.', "\x02\x1b" "4", 3, ""},
      {"x h 1B 34 .\n", "", '.', "\x02\x1b" "4", 3, ""},
      {"x B 11011 .\n", "", '.', "\x01\x1b", 2, ""},
      {"x O 33 Q .\n", "", 'Q', nullptr, 0, ""},          // Q is no octal digit
      {"x Quux 33 .\n", "", '.', "\x01\x1b", 2, ""},     // first letter counts
      {"x H FF 1FF .\n", "", '.', "\x02\xff\xff", 3, ""},  // low byte
      {"x O 9 .\n", "", '9', nullptr, 0, ""},
      {"x D 70000 .\n", "", '.', "\x01p", 2, ""},       // wraps to 4464: low byte 0x70
      {"x D 40000 .\n", "", '4', nullptr, 0, ""},        // negative in 16 bits
      {"x Z 1 .\n", "", 0, nullptr, 0, ""},
      {"x\n", "", 0, nullptr, 0, ""},
      {"x D .\n", "", '.', "\x00", 1, ""},
      {"x D 1 .5 6\n", "", '.', "\x01\x01", 2, ""},     // the end word ends the line
      {"x D 1 ; 2 3\n", "2\n\t3 .\n", '.', "\x03\x01\x02\x03", 4, ""},
      {"x D\n", "\n65\n.\n", '.', "\x01" "A", 2, ""},
      {codes126.c_str(), rest126.c_str(), '.', nullptr, 127, ""},
      {codes126.c_str(), rest127.c_str(), 0, nullptr, 0, "\nGETCODE: code sequence too long"},
      {"x D 1 2\n", "3\n", 0, nullptr, 0, "\nGETCODE: end of input in code sequence"},
  };
  for (auto& k : cases) {
    FreshEngine e;
    e->input.set_line(k.line);
    e->input.pbstr(k.more);
    char rec[130] = {0};
    char word[LINESIZE];
    test_engine().filler.gwLIN(word);
    testing::internal::CaptureStderr();
    int r = getcode(test_engine(), rec);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), k.err) << k.line;
    EXPECT_EQ(r, k.result) << k.line;
    if (r == '.' && k.rec != nullptr) {
      EXPECT_EQ(std::string(rec, k.reclen), std::string(k.rec, k.reclen)) << k.line;
    }
    if (r == '.' && k.reclen == 127) {
      EXPECT_EQ(rec[0], 126);
      EXPECT_EQ(rec[126], 7);
    }
    if (std::strstr(k.err, "end of input") != nullptr) {
      ASSERT_NE(e->input.lin(), nullptr);  // the line loop finds the end of input itself
      EXPECT_EQ(*e->input.lin(), 0);
    }
  }
}
