// fill_test.cpp -- the word reader, the padding of filled lines, the removal
// of trailing blanks and the indent of leading white space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "format/format.h"
#include "start_state.h"

namespace {

std::string padded(Filler& f, const char* line, int n, int words) {
  char buf[LINESIZE];
  strcpy(buf, line);
  f.spread(buf, static_cast<int16_t>(n), static_cast<int16_t>(words));
  return buf;
}

}  // namespace

TEST(Spread, BothMarginsAlternate) {
  FreshEngine e;
  Filler& f = e->filler;
  f.set_adjust("b");
  ASSERT_EQ(f.dir(), 0);
  // First line: the extra blanks gather on the left, next line on the right.
  EXPECT_EQ(padded(f, "aaa bbb ccc", 5, 3), "aaa    bbb   ccc");
  EXPECT_EQ(f.dir(), 1);
  EXPECT_EQ(padded(f, "aaa bbb ccc", 5, 3), "aaa   bbb    ccc");
  EXPECT_EQ(f.dir(), 0);
  // Trailing blanks go before padding; one gap takes everything.
  EXPECT_EQ(padded(f, "ab cd  ", 3, 2), "ab    cd");
  // Four gaps, six blanks: rounded-up shares from the right, then
  // rounded-down ones.
  EXPECT_EQ(padded(f, "a b c d e", 6, 5), "a  b  c   d   e");
  EXPECT_EQ(padded(f, "a b c d e", 6, 5), "a   b   c  d  e");
}

TEST(Spread, SentenceGapsCountAsBlanks) {
  FreshEngine e;
  Filler& f = e->filler;
  f.set_adjust("b");
  padded(f, "a b", 1, 2);  // the side turns: the next line flips it back to 0,
  ASSERT_EQ(f.dir(), 1);   // larger shares to the right
  // The two blanks after the period are two places for padding.
  EXPECT_EQ(padded(f, "end.  Next word", 3, 3), "end.   Next   word");
}

TEST(Spread, CentreAndRight) {
  FreshEngine e;
  Filler& f = e->filler;
  f.set_adjust("c");
  EXPECT_EQ(padded(f, "ab cd ", 5, 1), "   ab cd  ");
  f.set_adjust("r");
  EXPECT_EQ(padded(f, "ab cd ", 5, 1), "     ab cd");
}

TEST(Spread, NothingToDo) {
  struct {
    int dotj, n, words;
  } cases[] = {{1, 0, 3}, {1, -2, 3}, {0, 5, 3}, {1, 5, 1}};
  for (auto& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    f.set_adjust(c.dotj == 0 ? "l" : "b");
    EXPECT_EQ(padded(f, "aa bb cc ", c.n, c.words), "aa bb cc ");
    EXPECT_EQ(f.dir(), 0);
  }
}

TEST(Spread, StaysInsideTheBuffer) {
  FreshEngine e;
  Filler& f = e->filler;
  // 240 characters of which few are visible (bold codes), padded by 60.
  std::string line;
  for (int k = 0; k < 40; ++k) line += "^Bx^b ";
  line.pop_back();
  // Only the 15 blanks that fit are inserted.
  f.set_adjust("b");
  std::string out = padded(f, line.c_str(), 60, 40);
  EXPECT_EQ(out.size(), static_cast<size_t>(LINESIZE - 1));
  EXPECT_EQ(out.substr(0, 5), "^Bx^b");
  EXPECT_EQ(out.substr(out.size() - 5), "^Bx^b");
  f.set_adjust("c");
  EXPECT_EQ(padded(f, line.c_str(), 60, 1), std::string(8, ' ') + line + std::string(7, ' '));
  f.set_adjust("r");
  EXPECT_EQ(padded(f, line.c_str(), 60, 1), std::string(15, ' ') + line);
}

TEST(TruncBl, RemovesTrailingWhiteSpace) {
  char a[] = "ab \t\n";
  EXPECT_EQ(trunc_bl(a), 5);
  EXPECT_STREQ(a, "ab");
  char b[] = "   ";
  EXPECT_EQ(trunc_bl(b), 3);
  EXPECT_STREQ(b, "");
  char c[] = " x y";
  EXPECT_EQ(trunc_bl(c), 4);
  EXPECT_STREQ(c, " x y");
}

TEST(Getwrd, SentenceEnds) {
  struct {
    const char* line;
    const char* word;
    int sentence;
  } cases[] = {
      {"end.\n", "end.", 1},        // period at the end of the line
      {"end.  Next\n", "end.", 1},  // period before two blanks
      {"end. Next\n", "end.", 0},   // one blank and more text
      {"end. \n", "end.", 1},       // blank and the line end
      {"why? no\n", "why?", 1},
      {"so! no\n", "so!", 1},
      {"a: b\n", "a:", 1},
      {"a; b\n", "a;", 1},
      {"e.g.\tmore\n", "e.g.", 0},  // the tab is a single blank
      {"last.", "last.", 0},        // ended by the terminator
      {"plain\n", "plain", 0},
  };
  for (auto& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    char src[LINESIZE], word[LINESIZE];
    strcpy(src, c.line);
    f.restore_sentence(7);
    EXPECT_EQ(f.getwrd(src, word), 1) << c.line;
    EXPECT_STREQ(word, c.word);
    EXPECT_EQ(f.sentence(), c.sentence) << c.line;
  }
}

TEST(Getwrd, ConsumesWordsAndTabs) {
  FreshEngine e;
  Filler& f = e->filler;
  char src[] = "\tone^ttwo^T three\n";
  char word[LINESIZE];
  EXPECT_EQ(f.getwrd(src, word), 1);
  EXPECT_STREQ(word, "one");
  EXPECT_STREQ(src, "      two   three\n");
  EXPECT_EQ(f.getwrd(src, word), 1);
  EXPECT_STREQ(word, "two");
  EXPECT_EQ(f.getwrd(src, word), 1);
  EXPECT_STREQ(word, "three");
  EXPECT_EQ(f.getwrd(src, word), 0);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(f.sentence(), 0);
}

TEST(Getwrd, OverlongWordIsCut) {
  FreshEngine e;
  Filler& f = e->filler;
  std::string s(400, 'w');
  s += " next";
  std::string buf = s;
  char word[LINESIZE];
  EXPECT_EQ(f.getwrd(buf.data(), word), 1);
  EXPECT_EQ(strlen(word), static_cast<size_t>(LINESIZE - 1));
  EXPECT_EQ(f.getwrd(buf.data(), word), 1);
  EXPECT_STREQ(word, "next");
}

TEST(DoTI, LeadingWhiteSpaceBecomesIndent) {
  struct {
    const char* line;
    int ti_before, ti_after;
    const char* rest;
  } cases[] = {
      {"   text\n", 0, 3, "text\n"},
      {"  text\n", 4, 6, "text\n"},
      {"\ttext\n", 0, 5, "text\n"},    // next "l" of the ruler
      {"\ttext\n", 7, 10, "text\n"},
      {" ^Ttext\n", 0, 5, "text\n"},   // tab mark
      {"^xtext\n", 2, 2, "^xtext\n"},  // other codes end the scan
      {"    \n", 2, 2, "\n"},           // white space only: indent kept
  };
  for (auto& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    ASSERT_EQ(e->commands.verifyRR("L----l----l----l----R"), 1);
    f.set_next_indent(static_cast<int16_t>(c.ti_before));
    char line[LINESIZE];
    strcpy(line, c.line);
    f.doTI(line);
    EXPECT_EQ(f.tival(), c.ti_after) << c.line;
    EXPECT_STREQ(line, c.rest);
  }
}

TEST(DoTI, TabStopsOfTheRuler) {
  struct {
    const char* ruler;
    int ti_after;
  } cases[] = {
      {"L--c---R", 3},  // any alignment letter stops
      {"L--r---R", 3},
      {"L--.---R", 3},
      {"L--,---R", 3},
      {"  L-l--R", 0},  // a blank first: no move
      {"L--R", 0},      // the end of the ruler: no move
  };
  for (auto& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    ASSERT_EQ(e->commands.verifyRR(c.ruler), 1) << c.ruler;
    char line[] = "\tx\n";
    f.doTI(line);
    EXPECT_EQ(f.tival(), c.ti_after) << c.ruler;
  }
}

// A text line's words go onto the pending line with one blank after each
// and two after the end of a sentence; codes take no width.  The plain line
// is placed at once (fill_plain), the one with codes word by word
// (place_word).
TEST(Fill, SentenceSpacingAndWidth) {
  struct Case {
    const char* line;
    const char* pending;
  };
  const Case cases[] = {{"one two.\n", "one two.  "}, {"^Bone^b two.\n", "^Bone^b two.  "}};
  for (const Case& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    e->input.set_line(c.line);
    f.text();
    EXPECT_STREQ(f.outbuf(), c.pending) << c.line;
    EXPECT_EQ(f.outpos(), static_cast<int16_t>(std::strlen(c.pending))) << c.line;
    EXPECT_EQ(f.outw(), 10) << c.line;
    EXPECT_EQ(f.outwrds(), 2) << c.line;
    EXPECT_STREQ(f.gpwbuf(), "") << c.line;
  }
}

TEST(Adjust, ModesByFirstLetter) {
  struct {
    const char* line;
    int dotj;
  } cases[] = {
      {".ad\n", 5},  {".ad b\n", 1},      {".ad n\n", 1}, {".ad c\n", 3},
      {".ad l\n", 0}, {".ad right\n", 5}, {".ad z\n", 5}, {".ad Centre\n", 3},
  };
  for (auto& c : cases) {
    FreshEngine e;
    Filler& f = e->filler;
    f.set_adjust("r");
    f.no_adjust();
    e->input.set_line(c.line);
    e->input.scan_to(e->input.line() + 1);
    f.adjust();
    EXPECT_EQ(f.justify(), 1) << c.line;
    EXPECT_EQ(f.dotj(), c.dotj) << c.line;
  }
}
