// diversions_test.cpp -- collecting output into diversions: the width and
// line statistics, the chain of blocks, the place of the records in MLINK,
// the diversion trap and the messages of .di, .da and .dt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "definitions/definitions.h"
#include "format/format.h"
#include "start_state.h"

namespace {

void command(void (*handler)(), const char* line) {
  test_engine().input.set_line((std::string(line) + "\n").c_str());
  handler();
}

void command(Diversions& d, void (Diversions::*handler)(), const char* line) {
  test_engine().input.set_line((std::string(line) + "\n").c_str());
  (d.*handler)();
}

void begin(Diversions& d, const char* line, Cmd code) {
  test_engine().input.set_line((std::string(line) + "\n").c_str());
  d.dappend(code);
}

bool is_continuation(char* rec) { return static_cast<unsigned char>(rec_name(rec)[0]) >= 0x80; }
bool is_stats(char* rec) {
  return static_cast<unsigned char>(rec_name(rec)[0]) == 0x7F && rec_name(rec)[1] == 0;
}

// A plain macro record, as the macro store makes them (with spare bytes).
char* add_macro(const char* name, const char* text) {
  size_t n = std::strlen(name), t = std::strlen(text);
  Definitions& defs = test_engine().definitions;
  char* r = defs.rec_alloc(sizeof(char*) + n + 1 + t + 1 + 4);
  std::memcpy(rec_name(r), name, n + 1);
  std::memcpy(rec_payload(r), text, t + 1);
  defs.rec_link_behind(Head::MLINK, defs.front(Head::MLINK), r);
  return r;
}

// The blocks of the newest chain called name, in list order.
std::vector<char*> chain(const char* name) {
  std::vector<char*> v;
  char* r = test_engine().definitions.find(name, Head::MLINK);
  if (!r) return v;
  v.push_back(r);
  for (r = rec_link(r); r && is_continuation(r); r = rec_link(r)) v.push_back(r);
  return v;
}

// The record that follows the last block of the chain.
char* after_chain(const char* name) {
  std::vector<char*> v = chain(name);
  return v.empty() ? nullptr : rec_link(v.back());
}

}  // namespace

TEST(Diversions, WidthOfDivertedLines) {
  FreshEngine engine;
  struct Case {
    std::vector<const char*> pieces;
    int16_t width;
  } cases[] = {
      {{"abc", "\n"}, 3},
      {{"a^Hb", "\n"}, 1},          // a backspace takes a column back
      {{"^(___^)abc", "\n"}, 3},    // overprinted by way of a ( ) pair: once
      {{"^[ab^]^{c^}xyz", "\n"}, 3},
      {{"~xab^Bc^U", "\n"}, 4},      // flags and print modes take no column
      {{"^Hab", "\n"}, 2},           // a backspace at column 0 stays there
      {{"abcdef", "\n", "xy", "\n"}, 6},
      {{"abcd"}, 4},                 // a last line without its newline counts
      {{"ab^"}, 2},
  };
  for (const auto& k : cases) {
    FreshEngine e;
    Diversions& d = e->diversions;
    begin(d, "di W", Cmd::di);
    for (const char* p : k.pieces) d.divert(p);
    d.enddiv();
    EXPECT_EQ(d.dwidth(), k.width) << k.pieces[0];
    EXPECT_EQ(get16(rec_payload(after_chain("W")) + DS_WIDTH), k.width) << k.pieces[0];
  }
}

TEST(Diversions, CollectedTextAndStatistics) {
  FreshEngine e;
  Diversions& d = e->diversions;
  begin(d, "di  XX   ignored", Cmd::di);
  EXPECT_EQ(d.diverting(), 1);
  EXPECT_STREQ(d.dname(), "XX");
  d.divert("first line");
  d.divert("\n");
  d.count_advance();
  d.divert("second");
  d.divert("\n");
  d.count_advance();
  d.divert("\n");
  d.count_advance();
  begin(d, "di", Cmd::di);
  EXPECT_EQ(d.diverting(), 0);
  EXPECT_STREQ(test_engine().definitions.find2("XX", Head::MLINK), "first line\nsecond\n\n");
  char* st = after_chain("XX");
  ASSERT_TRUE(st && is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_WIDTH), 10);
  EXPECT_EQ(get16(rec_payload(st) + DS_LINES), 3);
  EXPECT_EQ(get16(rec_payload(st) + DS_TRAPLINE), NOVALUE);

  // .da continues the counts, and its text runs on behind a patch line.
  begin(d, "da XX", Cmd::da);
  EXPECT_EQ(d.dlines(), 3);
  EXPECT_EQ(d.dwidth(), 10);
  d.divert("the widest line of all");
  d.divert("\n");
  d.count_advance();
  d.enddiv();
  std::vector<char*> v = chain("XX");
  ASSERT_EQ(v.size(), 2u);
  std::string first = rec_payload(v[0]);
  EXPECT_EQ(first, std::string("first line\nsecond\n\n.") + rec_name(v[1]) + "\n");
  EXPECT_STREQ(rec_payload(v[1]), "the widest line of all\n");
  st = rec_link(v[1]);
  ASSERT_TRUE(is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_LINES), 4);
  EXPECT_EQ(get16(rec_payload(st) + DS_WIDTH), 22);
}

// Blocks are closed near 1000 bytes, always between lines, so that every
// patch line stands on a line of its own; the chain holds the text in order.
TEST(Diversions, LongDiversionIsAChainSplitBetweenLines) {
  FreshEngine e;
  Diversions& d = e->diversions;
  begin(d, "di B", Cmd::di);
  // With lines of 123 characters the running count reaches 999 just after
  // the eighth line, before its newline.
  std::string expect;
  for (int i = 0; i < 20; i++) {
    std::string line(123, static_cast<char>('a' + i));
    d.divert(line.c_str());
    d.divert("\n");
    d.count_advance();
    expect += line + "\n";
  }
  d.enddiv();
  std::vector<char*> v = chain("B");
  ASSERT_GE(v.size(), 3u);
  std::string got;
  for (size_t i = 0; i < v.size(); i++) {
    std::string text = rec_payload(v[i]);
    EXPECT_LT(text.size(), 1000u);
    if (i + 1 < v.size()) {
      std::string patch = std::string(".") + rec_name(v[i + 1]) + "\n";
      ASSERT_GE(text.size(), patch.size() + 1);
      EXPECT_EQ(text.substr(text.size() - patch.size()), patch);
      text.resize(text.size() - patch.size());
      EXPECT_EQ(text.back(), '\n') << "block " << i;
    }
    got += text;
  }
  EXPECT_EQ(got, expect);
  char* st = rec_link(v.back());
  ASSERT_TRUE(is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_LINES), 20);
  EXPECT_EQ(get16(rec_payload(st) + DS_WIDTH), 123);
}

TEST(Diversions, DefinitionsMadeWhileTheFirstBlockIsOpenStay) {
  FreshEngine e;
  Diversions& d = e->diversions;
  char* older = add_macro("OLD", "old\n");
  begin(d, "di D", Cmd::di);
  d.divert("text");
  d.divert("\n");
  char* during = add_macro("NEW", "new\n");
  d.enddiv();
  // NEW stays in the list, and D is followed by its own statistics record.
  EXPECT_EQ(rec_link(test_engine().definitions.front(Head::MLINK)), during);
  char* block = rec_link(during);
  EXPECT_STREQ(rec_name(block), "D");
  EXPECT_TRUE(is_stats(rec_link(block)));
  EXPECT_EQ(rec_link(rec_link(block)), older);
  EXPECT_STREQ(test_engine().definitions.find2("NEW", Head::MLINK), "new\n");

  // Removing NEW leaves the diversion whole.
  command([] { test_engine().definitions.rmdef(); }, "rm NEW");
  EXPECT_EQ(rec_link(test_engine().definitions.front(Head::MLINK)), block);
  EXPECT_TRUE(is_stats(rec_link(block)));
}

TEST(Diversions, AppendingToAPlainMacro) {
  FreshEngine e;
  Diversions& d = e->diversions;
  char* m = add_macro("M", "macro line\n");
  char* other = add_macro("Z", "z\n");
  (void)other;
  begin(d, "da M", Cmd::da);
  EXPECT_EQ(d.dlines(), 0);
  d.divert("diverted");
  d.divert("\n");
  d.count_advance();
  d.enddiv();
  std::vector<char*> v = chain("M");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], m);
  EXPECT_EQ(std::string(rec_payload(m)), std::string("macro line\n.") + rec_name(v[1]) + "\n");
  char* st = rec_link(v[1]);
  ASSERT_TRUE(is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_LINES), 1);
  EXPECT_EQ(get16(rec_payload(st) + DS_WIDTH), 8);

  // A macro named 0x7F behind the chain, as large as a statistics record, is
  // still a macro: .da leaves it alone and gives the chain a record of its own.
  FreshEngine e2;
  Diversions& d2 = e2->diversions;
  std::string body(300, 'x');
  char* del = add_macro("\x7F", body.c_str());
  char* n = add_macro("N", "n\n");
  begin(d2, "da N", Cmd::da);
  EXPECT_EQ(d2.dlines(), 0);
  EXPECT_EQ(d2.dwidth(), 0);
  d2.divert("abc");
  d2.divert("\n");
  d2.count_advance();
  d2.enddiv();
  v = chain("N");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], n);
  st = rec_link(v[1]);
  ASSERT_NE(st, del);
  ASSERT_TRUE(is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_LINES), 1);
  EXPECT_EQ(rec_link(st), del);
  EXPECT_EQ(rec_payload(del), body);
}

TEST(Diversions, TrapCommandAndMessages) {
  FreshEngine e;
  Diversions& d = e->diversions;
  std::string longname(60, 'n');
  testing::internal::CaptureStderr();
  command(d, &Diversions::dtset, "dt 3 X");
  begin(d, "di", Cmd::di);
  begin(d, ("di " + longname).c_str(), Cmd::di);  // a name must fit DNAME
  EXPECT_EQ(d.diverting(), 0);
  begin(d, "di A", Cmd::di);
  begin(d, "da B", Cmd::da);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "No current diversion; .dt ignored.\n"
            ".de or .am is UNnamed\n"
            "diversion name <" + longname + "> is longer than 59 characters; ignored\n"
            "Cannot nest diversions; <da B\n> ignored.\n");
  EXPECT_STREQ(d.dname(), "A");

  struct Case {
    const char* line;
    int16_t trapline;
    const char* macro;
  } cases[] = {
      {"dt 3 TRAPM", 3, "TRAPM"},
      {"dt +4 T2", 4, "T2"},  // counted from the start, not relative
      {"dt 5", 0, ""},
      {"dt -2 X", 0, ""},
      {"dt", 0, ""},
  };
  for (const auto& k : cases) {
    test_engine().filler.restore_sentence(0);
    command(d, &Diversions::dtset, k.line);
    EXPECT_EQ(d.div_trapline(), k.trapline) << k.line;
    EXPECT_STREQ(d.div_trapmacro(), k.macro) << k.line;
    EXPECT_EQ(test_engine().filler.sentence(), 0);
  }
  command(d, &Diversions::dtset, "dt 2 T");
  d.enddiv();
  char* st = after_chain("A");
  ASSERT_TRUE(st && is_stats(st));
  EXPECT_EQ(get16(rec_payload(st) + DS_TRAPLINE), 2);
  EXPECT_STREQ(rec_payload(st) + DS_TRAPMAC, "T");
}

TEST(Diversions, OpenAtTheEndOfInput) {
  FreshEngine e;
  Diversions& d = e->diversions;
  d.enddiv_at_end();  // nothing open: nothing said
  begin(d, "di LATE", Cmd::di);
  d.divert("kept");
  d.divert("\n");
  testing::internal::CaptureStderr();
  d.enddiv_at_end();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("<LATE>"), std::string::npos);
  EXPECT_EQ(d.diverting(), 0);
  EXPECT_STREQ(test_engine().definitions.find2("LATE", Head::MLINK), "kept\n");
}
