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
char* add(char* head, const char* name, const char* payload, size_t spare = 4) {
  size_t n = std::strlen(name), p = std::strlen(payload);
  char* r = rec_alloc(sizeof(char*) + n + 1 + p + 1 + spare);
  std::memcpy(rec_name(r), name, n + 1);
  std::memcpy(rec_name(r) + n + 1, payload, p + 1);
  rec_link_behind(head, head, r);
  return r;
}

std::vector<std::string> names(char* head) {
  std::vector<std::string> v;
  for (char* r = rec_link(head); r; r = rec_link(r)) v.emplace_back(rec_name(r));
  return v;
}

TEST(Lists, NewestShadowsAndRemovalUncovers) {
  FreshEngine e;
  EXPECT_EQ(find2("x", SLINK), nullptr);  // empty list
  EXPECT_EQ(find0("x", SLINK), nullptr);
  add(SLINK, "x", "old");
  add(SLINK, "y", "why");
  char* newest = add(SLINK, "x", "new");
  EXPECT_STREQ(find2("x", SLINK), "new");
  EXPECT_EQ(find(".", SLINK), nullptr);
  EXPECT_EQ(find2("", SLINK), nullptr);  // the head is never found
  EXPECT_EQ(find2("X", SLINK), nullptr);  // case matters
  EXPECT_EQ(find2("xx", SLINK), nullptr);
  EXPECT_EQ(find("x", SLINK), newest);
  EXPECT_EQ(find0("x", SLINK), SLINK);
  EXPECT_EQ(find0("y", SLINK), newest);

  rm1("x");
  EXPECT_STREQ(find2("x", SLINK), "old");
  rm1("x");
  EXPECT_EQ(find2("x", SLINK), nullptr);
  EXPECT_EQ(names(SLINK), std::vector<std::string>{"y"});
  rm1("x");  // not defined: nothing happens
  EXPECT_EQ(names(SLINK), std::vector<std::string>{"y"});
}

TEST(Lists, MacrosBeforeStringsBeforeRegisters) {
  FreshEngine e;
  add(RLINK, "n", "r");
  add(SLINK, "n", "s");
  char* m = add(MLINK, "n", "m\n");
  EXPECT_EQ(findany("n"), m);
  EXPECT_EQ(find0any("n"), MLINK);
  rm1("n");  // the macro goes first, then the string, then the register
  EXPECT_STREQ(rec_payload(findany("n")), "s");
  rm1("n");
  EXPECT_STREQ(rec_payload(findany("n")), "r");
  rm1("n");
  EXPECT_EQ(findany("n"), nullptr);
}

TEST(Lists, RemovalTakesContinuationsAndStatistics) {
  FreshEngine e;
  add(MLINK, "older", "o\n");
  add(MLINK, "\x7f", "");        // a diversion's statistics record
  add(MLINK, "\xfe\xfd", "c\n");  // continuation blocks come behind the first
  add(MLINK, "\xfe\xfe", "b\n");
  add(MLINK, "div", "a\n");
  add(MLINK, "newer", "n\n");
  rm1("div");
  EXPECT_EQ(names(MLINK), (std::vector<std::string>{"newer", "older"}));
}

TEST(Lists, PatchGoesOnTheLastBlockOfTheChain) {
  set_start_values();
  const char start[5] = {'.', '\xfe', '\xfe', '\n', 0};
  std::memcpy(PatchName, start, sizeof start);
  add(MLINK, "older", "o\n");
  char* stats = add(MLINK, "\x7f", "");
  add(MLINK, "\xfe\xfd", "c\n", 0);  // last block, without spare bytes
  add(MLINK, "\xfe\xfe", "b\n.\xfe\xfd\n", 0);
  char* first = add(MLINK, "m", "a\n.\xfe\xfe\n", 0);
  EXPECT_EQ(mpatch("none", MLINK), nullptr);

  // The walk passes the continuation blocks and stops before the statistics
  // record; the block is given room for the patch line in a larger copy that
  // takes its place in the list.
  char* last = mpatch("m", MLINK);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(rec_name(last), "\xfe\xfd");
  EXPECT_STREQ(rec_payload(last), "c\n.\xfe\xfe\n");
  EXPECT_STREQ(PN, "\xfe\xfe");
  EXPECT_EQ(rec_link(last), stats);
  EXPECT_EQ(rec_link(rec_link(first)), last);
  EXPECT_EQ(names(MLINK),
            (std::vector<std::string>{"m", "\xfe\xfe", "\xfe\xfd", "\x7f", "older"}));
  std::memcpy(PatchName, start, sizeof start);
}

TEST(PatchNames, SequenceAndEnd) {
  const char start[5] = {'.', '\xfe', '\xfe', '\n', 0};
  std::memcpy(PatchName, start, sizeof start);
  char text[16];
  std::vector<std::string> handed;
  for (int i = 0; i < 128; i++) {
    text[0] = 0;
    apatch(text);
    EXPECT_EQ(std::strlen(text), 4u);
    EXPECT_EQ(std::string(text + 1, 2), std::string(PN));
    handed.emplace_back(PN);
  }
  EXPECT_EQ(handed[0], "\xfe\xfe");
  EXPECT_EQ(handed[1], "\xfe\xfd");
  EXPECT_EQ(handed[126], "\xfe\x80");
  EXPECT_EQ(handed[127], "\xfd\xfe");
  EXPECT_STREQ(text, ".\xfd\xfe\n");

  // The last name, 0x80 0x80, is handed out; there is none after it.
  const char last[5] = {'.', '\x80', '\x80', '\n', 0};
  std::memcpy(PatchName, last, sizeof last);
  text[0] = 0;
  apatch(text);
  EXPECT_STREQ(PN, "\x80\x80");
  EXPECT_TRUE(ends_with_message(
      [&] {
        text[0] = 0;
        apatch(text);
      },
      "no more patch names"));
  std::memcpy(PatchName, start, sizeof start);
}

struct SubstCase {
  const char* body;
  std::vector<const char*> args;
  const char* want;
};

std::string pop_all() {
  std::string s;
  while (BINP > 0) s += BACKBUF[BINP--];
  return s;
}

TEST(Substitution, BackwardsThroughThePushBackStack) {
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
    BINP = 0;
    pbmac(c.body, &rec);
    EXPECT_EQ(pop_all(), c.want) << c.body;
  }
}

TEST(Substitution, PushedInFrontOfPendingText) {
  ArgRec rec{};
  rec.count = 1;
  rec.words[1] = const_cast<char*>("A");
  BINP = 0;
  pbstr("rest\n");
  pbmac("x$1\n", &rec);
  EXPECT_EQ(pop_all(), "xA\nrest\n");
}

}  // namespace
