// registers_test.cpp -- number formats, the definition lists (search,
// shadowing, removal), transfer, patch names and macro argument substitution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "start_state.h"

namespace {

int16_t word(char letter, char fill) {
  return static_cast<int16_t>(static_cast<unsigned char>(letter) |
                              static_cast<unsigned char>(fill) << 8);
}

struct FormatCase {
  int16_t n;
  const char* fmt;  // format text as given to .af; null: plain decimal, width 1
  const char* want;
};

TEST(NumberFormat, DecimalRomanAlphabeticPadded) {
  const FormatCase cases[] = {
      {5, nullptr, "5"},
      {-12, nullptr, "-12"},
      {-32768, nullptr, "-32768"},
      {5, "001", "005"},
      {7, "11", "17"},            // the fill character is the format's first one
      {-5, "0000", "00-5"},       // padding goes in front of the sign
      {12345, "01", "12345"},     // never cut to the width
      {7, "  1", "  7"},
      {5, "i", "v"},
      {5, "I", "V"},
      {5, "a", "e"},
      {5, "A", "E"},
      {0, "i", "0"},
      {0, "I", "0"},
      {0, "a", "0"},
      {0, "A", "0"},
      {4, "I", "IV"},
      {9, "I", "IX"},
      {944, "I", "CMXLIV"},
      {944, "i", "cmxliv"},
      {1994, "I", "MCMXCIV"},
      {3888, "I", "MMMDCCCLXXXVIII"},
      {30000, "I", "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"},
      {-3, "I", "I"},             // an empty numeral is all fill
      {-3, "**I", "***"},
      {1, "A", "A"},
      {26, "A", "Z"},
      {27, "A", "AA"},
      {52, "A", "AZ"},
      {53, "A", "BA"},
      {702, "A", "ZZ"},
      {703, "A", "AAA"},
      {18279, "A", "AAAA"},
      {30000, "a", "ariv"},
      {-1, "a", "a"},
      {3, "xxa", "xxc"},          // the letter may stand anywhere in the text
      {3, "..i.", ".iii"},
  };
  for (const FormatCase& c : cases) {
    char target[4] = {' ', ' ', 1, 0};
    if (c.fmt) {
      ASSERT_EQ(picfmt(c.fmt, target), target) << c.fmt;
    }
    char buf[LINESIZE];
    int16_t len = itoC(c.n, buf, word(target[0], target[1]), get16(target + 2));
    EXPECT_STREQ(buf, c.want) << c.n << " in " << (c.fmt ? c.fmt : "decimal");
    EXPECT_EQ(len, static_cast<int16_t>(std::strlen(c.want)));
  }
}

TEST(NumberFormat, WidthIsClippedToALine) {
  char buf[LINESIZE];
  EXPECT_EQ(itoC(3, buf, word('1', '-'), 1000), LINESIZE - 1);
  EXPECT_EQ(buf[LINESIZE - 2], '3');
  EXPECT_EQ(buf[LINESIZE - 1], 0);
}

TEST(NumberFormat, PageNumbersPastSixteenBits) {
  char buf[LINESIZE];
  EXPECT_EQ(itoC(40000, buf, word('1', ' '), 1), 5);
  EXPECT_STREQ(buf, "40000");
  EXPECT_EQ(itoC(int64_t{1} << 40, buf, word('1', ' '), 1), 13);
  EXPECT_STREQ(buf, "1099511627776");
  itoC(40000, buf, word('A', 'A'), 1);
  EXPECT_STREQ(buf, "BGDL");
  itoC(40001, buf, word('I', 'I'), 1);
  EXPECT_EQ(std::string(buf), std::string(40, 'M') + "I");
  // A roman numeral a line can't hold is cut at the line's end.
  EXPECT_EQ(itoC(1000000, buf, word('i', 'i'), 1), LINESIZE - 1 - 12);
  EXPECT_EQ(std::string(buf), std::string(LINESIZE - 1 - 12, 'm'));
}

TEST(NumberFormat, RefusedFormatsChangeNothing) {
  const char* refused[] = {"", "\x01i", "\n", "\x80i"};
  for (const char* f : refused) {
    char target[4] = {'I', 'x', 7, 0};
    EXPECT_EQ(picfmt(f, target), nullptr);
    EXPECT_EQ(target[0], 'I');
    EXPECT_EQ(target[1], 'x');
    EXPECT_EQ(get16(target + 2), 7);
  }
  char target[4] = {'I', 'x', 7, 0};
  EXPECT_EQ(picfmt(nullptr, target), nullptr);
  EXPECT_EQ(picfmt("b", target), target);  // no letter among A a I i: decimal
  EXPECT_EQ(target[0], '1');
  EXPECT_EQ(target[1], 'b');
}

TEST(Transfer, PiecesUpToDelimiterNewlineOrEnd) {
  char src[] = "ab,c,\nrest";
  char out[32];
  char* s = src;
  char* d = out;
  EXPECT_EQ(transfer(&s, &d, ','), ',');
  EXPECT_EQ(transfer(&s, &d, ','), ',');
  EXPECT_EQ(transfer(&s, &d, ','), '\n');
  EXPECT_EQ(transfer(&s, &d, ','), '\n');  // the newline is never passed
  EXPECT_EQ(*s, '\n');
  // The pieces lie one after another, each with its zero byte.
  EXPECT_EQ(std::string(out, static_cast<size_t>(d - out)), std::string("ab\0c\0\0\0", 7));

  char word[] = "name";
  s = word;
  d = out;
  EXPECT_EQ(transfer(&s, &d, 0), 0);
  EXPECT_STREQ(out, "name");
  EXPECT_EQ(d, out + 5);
  EXPECT_EQ(s, word + 4);
}

// Puts a record in front of a list, as the definition commands do; spare is
// the room left after the payload (4 in a macro block closed at its end, none
// in one closed by a split).
char* add(Definitions& d, Head list, const char* name, const char* payload, size_t spare = 4) {
  size_t n = std::strlen(name), p = std::strlen(payload);
  char* r = d.rec_alloc(sizeof(char*) + n + 1 + p + 1 + spare);
  std::memcpy(rec_name(r), name, n + 1);
  std::memcpy(rec_name(r) + n + 1, payload, p + 1);
  d.rec_link_behind(list, d.front(list), r);
  return r;
}

std::vector<std::string> names(const Definitions& d, Head list) {
  std::vector<std::string> v;
  for (char* r = rec_link(d.front(list)); r; r = rec_link(r)) v.emplace_back(rec_name(r));
  return v;
}

TEST(Lists, NewestShadowsAndRemovalUncovers) {
  FreshEngine e;
  Definitions& d = e->definitions;
  const Head S = Head::SLINK;
  EXPECT_EQ(d.find2("x", S), nullptr);  // empty list
  EXPECT_EQ(d.find0("x", S), nullptr);
  add(d, S, "x", "old");
  add(d, S, "y", "why");
  char* newest = add(d, S, "x", "new");
  EXPECT_STREQ(d.find2("x", S), "new");
  EXPECT_EQ(d.find(".", S), nullptr);
  EXPECT_EQ(d.find2("", S), nullptr);  // the head is never found
  EXPECT_EQ(d.find2("X", S), nullptr);  // case matters
  EXPECT_EQ(d.find2("xx", S), nullptr);
  EXPECT_EQ(d.find("x", S), newest);
  EXPECT_EQ(d.find0("x", S), d.front(S));
  EXPECT_EQ(d.find0("y", S), newest);

  d.rm1("x");
  EXPECT_STREQ(d.find2("x", S), "old");
  d.rm1("x");
  EXPECT_EQ(d.find2("x", S), nullptr);
  EXPECT_EQ(names(d, S), std::vector<std::string>{"y"});
  d.rm1("x");  // not defined: nothing happens
  EXPECT_EQ(names(d, S), std::vector<std::string>{"y"});
}

TEST(Lists, MacrosBeforeStringsBeforeRegisters) {
  FreshEngine e;
  Definitions& d = e->definitions;
  add(d, Head::RLINK, "n", "r");
  add(d, Head::SLINK, "n", "s");
  char* m = add(d, Head::MLINK, "n", "m\n");
  EXPECT_EQ(d.findany("n"), m);
  EXPECT_EQ(d.find0any("n"), d.front(Head::MLINK));
  d.rm1("n");  // the macro goes first, then the string, then the register
  EXPECT_STREQ(rec_payload(d.findany("n")), "s");
  d.rm1("n");
  EXPECT_STREQ(rec_payload(d.findany("n")), "r");
  d.rm1("n");
  EXPECT_EQ(d.findany("n"), nullptr);
}

TEST(Lists, RemovalTakesContinuationsAndStatistics) {
  FreshEngine e;
  Definitions& d = e->definitions;
  const Head M = Head::MLINK;
  add(d, M, "older", "o\n");
  add(d, M, "\x7f", "");        // a diversion's statistics record
  add(d, M, "\xfe\xfd", "c\n");  // continuation blocks come behind the first
  add(d, M, "\xfe\xfe", "b\n");
  add(d, M, "div", "a\n");
  add(d, M, "newer", "n\n");
  d.rm1("div");
  EXPECT_EQ(names(d, M), (std::vector<std::string>{"newer", "older"}));
}

TEST(Lists, PatchGoesOnTheLastBlockOfTheChain) {
  FreshEngine e;
  Definitions& d = e->definitions;
  const Head M = Head::MLINK;
  add(d, M, "older", "o\n");
  char* stats = add(d, M, "\x7f", "");
  add(d, M, "\xfe\xfd", "c\n", 0);  // last block, without spare bytes
  add(d, M, "\xfe\xfe", "b\n.\xfe\xfd\n", 0);
  char* first = add(d, M, "m", "a\n.\xfe\xfe\n", 0);
  EXPECT_EQ(d.mpatch("none", M), nullptr);

  // The walk passes the continuation blocks and stops before the statistics
  // record; the block is given room for the patch line in a larger copy that
  // takes its place in the list.
  char* last = d.mpatch("m", M);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(rec_name(last), "\xfe\xfd");
  EXPECT_STREQ(rec_payload(last), "c\n.\xfe\xfe\n");
  EXPECT_STREQ(d.pn(), "\xfe\xfe");
  EXPECT_EQ(rec_link(last), stats);
  EXPECT_EQ(rec_link(rec_link(first)), last);
  EXPECT_EQ(names(d, M),
            (std::vector<std::string>{"m", "\xfe\xfe", "\xfe\xfd", "\x7f", "older"}));
}

TEST(PatchNames, SequenceAndEnd) {
  FreshEngine e;
  Definitions& d = e->definitions;
  char text[16];
  std::vector<std::string> handed;
  for (int i = 0; i < 128; i++) {
    text[0] = 0;
    d.apatch(text);
    EXPECT_EQ(std::strlen(text), 4u);
    EXPECT_EQ(std::string(text + 1, 2), std::string(d.pn()));
    handed.emplace_back(d.pn());
  }
  EXPECT_EQ(handed[0], "\xfe\xfe");
  EXPECT_EQ(handed[1], "\xfe\xfd");
  EXPECT_EQ(handed[126], "\xfe\x80");
  EXPECT_EQ(handed[127], "\xfd\xfe");
  EXPECT_STREQ(text, ".\xfd\xfe\n");

  // The last of the 127 * 127 names, 0x80 0x80, is handed out; there is none
  // after it.
  for (int i = 128; i < 127 * 127; i++) {
    text[0] = 0;
    d.apatch(text);
  }
  EXPECT_STREQ(d.pn(), "\x80\x80");
  EXPECT_TRUE(ends_with_message(
      [&] {
        text[0] = 0;
        d.apatch(text);
      },
      "no more patch names"));
}

struct SubstCase {
  const char* body;
  std::vector<const char*> args;
  const char* want;
};

std::string pop_all(Input& in) {
  std::string s;
  for (char c; in.pop_top(&c);) s += c;
  return s;
}

TEST(Substitution, BackwardsThroughThePushBackStack) {
  FreshEngine e;
  const SubstCase cases[] = {
      {"a $1 b\n", {"x"}, "a x b\n"},
      {"$1 $ \n", {}, " 0 \n"},         // missing argument; $ blank is the count
      {"$0\n", {"a", "b"}, "20\n"},      // $0 is the count followed by 0
      {"$$\n", {"p", "q", "r"}, "r\n"},  // the count digit names the last argument
      {"$$\n", {}, "00\n"},
      {"$9$1\n", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "91\n"},
      {"$1$2\n", {"$2", "y"}, "$2y\n"},  // argument text is not searched again
      {"$$1\n", {"3", "b", "c"}, "c\n"},  // the $ reads the argument's first character
      {"$1\n", {"a b"}, "a b\n"},
      {"x$", {"q"}, "x1"},               // a $ at the very end is the count
      {"$", {}, "0"},
      {"$$1", {""}, "1"},                // nothing left after the $: the count
      {"", {"a"}, ""},
  };
  for (const SubstCase& c : cases) {
    ArgRec rec{};
    rec.count = static_cast<int16_t>(c.args.size());
    rec.words[0] = const_cast<char*>("m");
    for (size_t i = 0; i < c.args.size(); i++) rec.words[i + 1] = const_cast<char*>(c.args[i]);
    e->definitions.pbmac(c.body, &rec);
    EXPECT_EQ(pop_all(e->input), c.want) << c.body;
  }
}

TEST(Substitution, PushedInFrontOfPendingText) {
  FreshEngine e;
  ArgRec rec{};
  rec.count = 1;
  rec.words[1] = const_cast<char*>("A");
  e->input.pbstr("rest\n");
  e->definitions.pbmac("x$1\n", &rec);
  EXPECT_EQ(pop_all(e->input), "xA\nrest\n");
}

}  // namespace
