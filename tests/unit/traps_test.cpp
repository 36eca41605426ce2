// traps_test.cpp -- the page-trap table and its searches, the trap commands,
// title parsing and layout, the environment slots, and what a trap gives
// back of the command it interrupts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "definitions/definitions.h"
#include "format/format.h"
#include "start_state.h"

namespace {

// Runs a command of the trap unit on a command line.
void run(Traps& traps, void (Traps::*handler)(), const char* line) {
  test_engine().input.set_line((std::string(line) + "\n").c_str());
  (traps.*handler)();
}

}  // namespace

TEST(Traps, NearestTrapBelowALine) {
  FreshEngine e;
  Traps& traps = e->traps;
  const char* name = nullptr;
  EXPECT_EQ(traps.dotT(10, &name), 31767);
  EXPECT_EQ(name, nullptr);

  run(traps, &Traps::when, "wh 20 AA");
  run(traps, &Traps::when, "wh -3 BB");  // 63 on a 66-line page
  EXPECT_EQ(traps.dotT(10, &name), 10);
  EXPECT_STREQ(name, "AA");
  EXPECT_EQ(traps.dotT(20, &name), 43);  // a trap at the line itself is not found
  EXPECT_STREQ(name, "BB");
  EXPECT_EQ(traps.dotT(63), 31767);

  e->page.set_pl(64, '0');  // bottom-relative lines follow the page length
  EXPECT_EQ(traps.dotT(20), 41);

  // Moved onto one line, the lower-numbered entry wins.
  run(traps, &Traps::changetrap, "ch BB 20");
  EXPECT_EQ(traps.dotT(0, &name), 20);
  EXPECT_STREQ(name, "AA");

  // Asking for the distance alone (reading .t) leaves the trap that the
  // page cycle will spring as it is.
  traps.setTRAP();
  const char* const next = traps.trapnam();
  traps.dotT(20);
  EXPECT_EQ(traps.trapnam(), next);
}

TEST(Traps, NextStopNeverBelowTheFooterArea) {
  FreshEngine e;
  Traps& traps = e->traps;
  Page& page = e->page;
  traps.setTRAP();
  EXPECT_EQ(page.footloc(), 62);
  EXPECT_EQ(page.traploc(), 62);

  run(traps, &Traps::when, "wh 30 T");
  page.record_motion(4, 0);
  traps.setTRAP();
  EXPECT_EQ(page.traploc(), 30);
  page.record_motion(30, 0);
  traps.setTRAP();
  EXPECT_EQ(page.traploc(), 62);

  run(traps, &Traps::when, "wh 62 AT");  // at the footer area: the footer comes first
  run(traps, &Traps::when, "wh 30");
  page.set_pl(20, '0');
  page.set_margin(3, 1, '0');
  page.set_margin(4, 1, '0');
  page.record_motion(0, 0);
  traps.setTRAP();
  EXPECT_EQ(page.footloc(), 18);
  EXPECT_EQ(page.traploc(), 18);
}

TEST(Traps, WhenReplacesRemovesAndFillsTheTable) {
  FreshEngine e;
  Traps& traps = e->traps;
  run(traps, &Traps::when, "wh 10 AA");
  run(traps, &Traps::when, "wh 10 BB");  // same line: the macro is replaced
  EXPECT_STREQ(traps.entry(0).macro, "BB");
  EXPECT_EQ(traps.entry(1).macro[0], 0);
  run(traps, &Traps::when, "wh 10");  // no name: the trap goes, the entry is free
  EXPECT_EQ(traps.entry(0).macro[0], 0);
  EXPECT_EQ(traps.dotT(0), 31767);
  run(traps, &Traps::when, "wh");  // no value: nothing
  EXPECT_EQ(traps.entry(0).macro[0], 0);

  // The sentence flag survives the word reader.
  e->filler.restore_sentence(0);
  run(traps, &Traps::when, "wh 5 end.");
  EXPECT_EQ(e->filler.sentence(), 0);
  EXPECT_STREQ(traps.entry(0).macro, "end.");

  // Names longer than an entry holds are refused.
  run(traps, &Traps::when, "wh 7 ABCDEFGHIJ");
  EXPECT_EQ(traps.dotT(0), 5);

  for (int i = 1; i < 10; i++) {
    std::string cmd = "wh " + std::to_string(20 + i) + " M" + std::to_string(i);
    run(traps, &Traps::when, cmd.c_str());
  }
  run(traps, &Traps::when, "wh 21 NEW");  // a known line needs no free entry
  EXPECT_STREQ(traps.entry(1).macro, "NEW");
  run(traps, &Traps::when, "wh 50");      // nor does removing a trap that is not there
  EXPECT_TRUE(ends_with_message([&] { run(traps, &Traps::when, "wh 50 X"); }, "\\.wh: used up entire trap table"));
}

TEST(Traps, ChangeTrap) {
  FreshEngine e;
  Traps& traps = e->traps;
  run(traps, &Traps::when, "wh 10 AA");
  run(traps, &Traps::changetrap, "ch AA -5");
  EXPECT_EQ(traps.entry(0).line, -5);
  run(traps, &Traps::changetrap, "ch ZZ 3");  // no such trap: nothing
  EXPECT_EQ(traps.entry(0).line, -5);
  run(traps, &Traps::changetrap, "ch AA");  // no value: removed
  EXPECT_EQ(traps.entry(0).macro[0], 0);
}

TEST(Traps, InputLineTrapAndEndMacro) {
  FreshEngine e;
  Traps& traps = e->traps;
  run(traps, &Traps::itset, "it 2 IT");
  EXPECT_EQ(traps.intrap(), 2);
  EXPECT_STREQ(traps.itstring(), "IT");
  EXPECT_EQ(traps.count_input_line(), nullptr);
  EXPECT_STREQ(traps.count_input_line(), "IT");  // the second text line springs it
  EXPECT_EQ(traps.count_input_line(), nullptr);  // once
  run(traps, &Traps::itset, "it -2 IT");
  EXPECT_EQ(traps.intrap(), 0);
  EXPECT_STREQ(traps.itstring(), "");
  run(traps, &Traps::itset, "it 3");  // counts down, but nothing runs
  EXPECT_EQ(traps.intrap(), 3);
  EXPECT_STREQ(traps.itstring(), "");

  run(traps, &Traps::EMset, "em FINI");
  EXPECT_STREQ(traps.emstring(), "FINI");
  run(traps, &Traps::EMset, "em");
  EXPECT_STREQ(traps.emstring(), "");
}

TEST(Titles, ParsingWithAnyDelimiter) {
  struct Case {
    const char* line;
    const char *l, *c, *r;
  } cases[] = {
      {"he 'Left'Centre'Page #'", "Left", "Centre", "Page #"},
      {"tl /a/b/c/ ignored", "a", "b", "c"},
      {"he Chapter", "hapter", "", ""},
      {"he", "", "", ""},
      {"he \t 'only left", "only left", "", ""},
      {"of ''x'", "", "x", ""},
  };
  for (const auto& k : cases) {
    char buf[LINESIZE];
    char *p2 = nullptr, *p3 = nullptr;
    char line[LINESIZE];
    std::snprintf(line, sizeof line, "%s\n", k.line);
    gettl3(test_engine(), line, buf, &p2, &p3);
    EXPECT_STREQ(buf, k.l) << k.line;
    EXPECT_STREQ(p2, k.c) << k.line;
    EXPECT_STREQ(p3, k.r) << k.line;
  }

  // However long the parts, the three of them stay within the buffer.
  char buf[LINESIZE + 8];
  std::memset(buf, 'Z', sizeof buf);
  char line[600];
  std::string s = "he /" + std::string(250, 'a') + "/" + std::string(200, 'b') + "/c/\n";
  std::snprintf(line, sizeof line, "%s", s.c_str());
  char *p2, *p3;
  gettl3(test_engine(), line, buf, &p2, &p3);
  EXPECT_EQ(buf[LINESIZE], 'Z');
  EXPECT_LT(p3, buf + LINESIZE);
  EXPECT_EQ(buf[LINESIZE - 1], 0);
}

// The indent and right margin, set as a ruler sets them: "L" at the indent,
// the final "R" at the margin.
void margins(int indent, int right) {
  const std::string ruler = std::string(static_cast<size_t>(indent), ' ') + "L" +
                            std::string(static_cast<size_t>(right - indent - 2), '-') + "R";
  ASSERT_EQ(test_engine().commands.verifyRR(ruler.c_str()), 1) << ruler;
}

int16_t rmval() { return test_engine().commands.rmval(); }

// Titles are laid out into the print line; a diversion catches the line so
// that its bytes can be read back.
std::string title_line(const char* l, const char* c, const char* r, int16_t page) {
  test_engine().input.set_line("di TT\n");
  Diversions& diversion = test_engine().diversions;
  diversion.dappend(Cmd::di);
  const Titles& titles = test_engine().titles;
  puttl3(test_engine(), l, c, r, page, titles.pagfmt_word(), titles.pagfmt_width());
  diversion.enddiv();
  const char* body = test_engine().definitions.find2("TT", Head::MLINK);
  return body ? body : "<none>";
}

TEST(Titles, LayoutOfTheThreeParts) {
  FreshEngine e;
  margins(0, 65);
  std::string t = title_line("Left", "Centre", "Page #", 3);
  EXPECT_EQ(t, "Left" + std::string(25, ' ') + "Centre" + std::string(24, ' ') + "Page 3");

  // The indent moves the whole title; the right part still ends at the
  // right margin.
  margins(5, 25);
  t = title_line("a", "", "b", 12);
  EXPECT_EQ(t, std::string(5, ' ') + "a" + std::string(18, ' ') + "b");

  // A centre part too wide for the line overprints the left part.
  margins(0, 10);
  t = title_line("abcd", "0123456789ab", "", 1);
  EXPECT_EQ(t, "abcd^H^H^H^H^H0123456789ab^H");
}

TEST(Titles, PageNumberFormat) {
  FreshEngine e;
  margins(0, 10);
  e->input.set_line("af # i\n");
  test_engine().definitions.assignfmt();
  EXPECT_EQ(title_line("#", "", "", 14), "xiv" + std::string(7, ' '));
}

TEST(Environments, SlotsKeepTheirOwnState) {
  FreshEngine e;
  Filler& f = e->filler;
  e->input.set_line("pending words\n");
  f.text();
  ASSERT_STREQ(f.outbuf(), "pending words ");
  f.set_fill(0);
  e->page.set_ls(7, '0');
  e->page.set_ls(5, '0');
  margins(0, 40);
  f.chgenv(0, 2);  // slot 2 still holds the start state
  EXPECT_EQ(f.outpos(), 0);
  EXPECT_STREQ(f.outbuf(), "");
  EXPECT_EQ(f.fill(), 1);
  EXPECT_EQ(rmval(), 66);
  EXPECT_EQ(e->page.lsval(), 1);

  f.set_next_indent(9);
  f.chgenv(2, 0);
  EXPECT_STREQ(f.outbuf(), "pending words ");
  EXPECT_EQ(f.outpos(), 14);
  EXPECT_EQ(f.fill(), 0);
  EXPECT_EQ(e->page.lsval(), 5);
  e->page.set_ls(NOVALUE, '0');  // the stack came back whole
  EXPECT_EQ(e->page.lsval(), 7);

  f.set_fill(1);
  f.chgenv(0, 4);  // out of range: nothing at all, not even the save
  f.chgenv(-2, 1);
  EXPECT_EQ(f.fill(), 1);
  EXPECT_EQ(rmval(), 40);
  f.chgenv(-1, 0);  // load only: slot 0 holds what was saved into it last
  EXPECT_EQ(f.fill(), 0);
  EXPECT_EQ(f.outpos(), 14);
  f.chgenv(-1, 2);
  EXPECT_EQ(f.tival(), 9);  // what slot 2 was given
}

// What a trap that interrupts a built-in command gives back: its whole line
// once, unless it has used the line up, behind a .ti with the indent in
// force; the command is told it was interrupted either way.
TEST(TrapResumption, RunningCommandGivesItsLineBackOnce) {
  FreshEngine e;
  auto given_back = [&e] {
    std::string s;
    while (e->input.binp() > 0) s.push_back(static_cast<char>(e->input.ngetc()));
    return s;
  };
  Filler& f = e->filler;
  char line[] = ".bp 3\n";
  {
    RunningCommand running(f, line);
    EXPECT_FALSE(f.interrupted());
    f.set_next_indent(5);
    f.retract();
    EXPECT_TRUE(f.interrupted());
    EXPECT_EQ(given_back(), ".ti 5\n.bp 3\n");
    f.retract();  // a second trap in the same command: its line is back already
    EXPECT_EQ(given_back(), ".ti 5\n");
  }
  EXPECT_FALSE(f.interrupted());  // no command is running
  {
    RunningCommand running(f, line);
    f.cmd_line_used();
    f.retract();
    EXPECT_TRUE(f.interrupted());
    EXPECT_EQ(given_back(), ".ti 5\n");
  }
  // Work other than a command asks about the mark it took.
  const TrapMark mark = f.trap_mark();
  EXPECT_FALSE(f.interrupted_since(mark));
  e->input.scan_to(nullptr);  // the end of input
  f.retract();
  EXPECT_TRUE(f.interrupted_since(mark));
  EXPECT_FALSE(f.interrupted());
  EXPECT_EQ(given_back(), ".ti 5\n");
}
