// look_test.cpp -- how cells read, a sheet put in order, names as UTF-8.
#include <gtest/gtest.h>

#include "view/view.h"

namespace tavix::view {
namespace {

// Puts the characters, in string order, at x 0 with count 1, so they form one cell and a repeated
// letter stays as separate strikes.
std::vector<Strike> strikes(std::u32string chars, std::uint8_t modes = 0) {
  std::vector<Strike> s;
  for (char32_t ch : chars) s.push_back(Strike{ch, 0, modes, 1});
  return s;
}

// Skips settle_row, so look_of gets the strikes exactly as listed, neither sorted nor counted.
Look look(const std::vector<Strike>& s) { return look_of(Cell{s}); }

TEST(Look, HowStrikesRead) {
  struct Case {
    std::u32string strikes;
    char32_t ch;
    bool bold, underline, crossout;
    std::u32string over;
  };
  // Underscore and hyphen become attributes only beside another character. In "-_" the hyphen is
  // the character and the underscore its underline. In "o/o/" the second o gives bold, while the
  // slash is listed once in over although struck twice.
  const Case cases[] = {
      {U"a", U'a', false, false, false, U""},
      {U"aaa", U'a', true, false, false, U""},
      {U"a_", U'a', false, true, false, U""},
      {U"_a", U'a', false, true, false, U""},     // underscore struck first
      {U"a-", U'a', false, false, true, U""},
      {U"aa_-", U'a', true, true, true, U""},
      {U"_", U'_', false, false, false, U""},     // an underscore alone is one
      {U"-", U'-', false, false, false, U""},     // a hyphen alone is one
      {U"-_", U'-', false, true, false, U""},
      {U"o/", U'o', false, false, false, U"/"},
      {U"o/o/", U'o', true, false, false, U"/"},
  };
  for (const Case& c : cases) {
    const Look l = look(strikes(c.strikes));
    EXPECT_EQ(l.ch, c.ch);
    EXPECT_EQ(l.bold, c.bold);
    EXPECT_EQ(l.underline, c.underline);
    EXPECT_EQ(l.crossout, c.crossout);
    EXPECT_EQ(std::u32string(l.over, l.over + l.overs), c.over);
  }
  // A counted strike reads as often as it was struck.
  EXPECT_TRUE(look({Strike{U'a', 0, 0, 3}}).bold);
}

TEST(Look, PrinterModes) {
  EXPECT_TRUE(look(strikes(U"a", kEmphasized)).bold);
  EXPECT_TRUE(look(strikes(U"a", kDoubleStrike)).bold);
  const Look blank = look(strikes(U" ", kUnderline));
  EXPECT_EQ(blank.ch, U' ');
  EXPECT_TRUE(blank.underline);
  const auto small = strikes(U"a", kCondensed);
  EXPECT_TRUE(look(small).condensed);
  // Width follows the strikes' modes: 7 dots when condensed, 12 otherwise.
  EXPECT_EQ(cell_width(Cell{small}), kCondensedDots);
  EXPECT_EQ(cell_width(Cell{strikes(U"a")}), kPicaDots);
}

TEST(Settle, CellsInOrderAndRepeatedStrikesCounted) {
  Row row;
  // The second b comes after the underscore in the same cell, so merging must look past the
  // neighbouring strike: x 12 ends as b twice, then one underscore.
  for (auto [ch, x] : {std::pair{U'b', 12}, {U'a', 0}, {U'_', 12}, {U'b', 12}, {U'a', 0}})
    row.strikes.push_back(Strike{ch, static_cast<std::uint16_t>(x), 0, 1});
  settle_row(row);
  ASSERT_EQ(row.strikes.size(), 3u);
  EXPECT_EQ(row.strikes[0].ch, U'a');
  EXPECT_EQ(row.strikes[0].count, 2);
  EXPECT_EQ(row.strikes[1].ch, U'b');   // the cell's strikes keep their order
  EXPECT_EQ(row.strikes[1].count, 2);
  EXPECT_EQ(row.strikes[2].ch, U'_');
}

TEST(Settle, RowsGoToTheNearestRowOfTheGrid) {
  // The rows are deliberately out of order, and each has the same strike at x 0, so rows that meet
  // merge into one counted strike.
  auto page = [] {
    Page p;
    for (int y : {45, 0, 12, 18, 24, 36}) {
      Row r;
      r.y = y;
      r.strikes.push_back(Strike{U'x', 0, 0, 1});
      p.rows.push_back(r);
    }
    return p;
  };
  auto grid = [&](int steps) {
    Page p = page();
    settle(p, steps);
    std::vector<int> out;
    for (const Row& r : p.rows) out.push_back(r.grid);
    return out;
  };
  // A grid row is 36 units divided by steps, and halves round up. With one step, 0 and 12 go to
  // row 0, and 18, 24, 36 and 45 to row 1.
  EXPECT_EQ(grid(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(grid(2), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(grid(3), (std::vector<int>{0, 1, 2, 3, 4}));
  // Rows that meet on the grid keep every strike.
  Page p = page();
  settle(p, 1);
  // One strike each from 18, 24, 36 and 45.
  EXPECT_EQ(p.rows.at(1).strikes.at(0).count, 4);
}

TEST(Utf8, EncodesAndRepairsNames) {
  std::string s;
  for (char32_t ch : {U'A', U'\u00FC', U'\u2554', U'\U0001F600'}) append_utf8(s, ch);
  EXPECT_EQ(s, "A\xC3\xBC\xE2\x95\x94\xF0\x9F\x98\x80");
  EXPECT_EQ(valid_utf8(s), s);
  // E9 opens a three-byte sequence, but a plain letter or dot follows, so only that byte is
  // replaced and the text after it survives.
  EXPECT_EQ(valid_utf8("r\xE9sum\xE9.prn"), "r\xEF\xBF\xBDsum\xEF\xBF\xBD.prn");
  // Overlong forms, surrogates and values past U+10FFFF: each byte replaced.
  std::string nine;
  // Nine replacements for the input's 2 + 3 + 4 bytes.
  for (int i = 0; i < 9; ++i) nine += "\xEF\xBF\xBD";
  EXPECT_EQ(valid_utf8("\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"), nine);
  // A sequence cut off by the end is also replaced byte by byte, giving two marks.
  EXPECT_EQ(valid_utf8("cut\xE2\x95"), "cut\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tavix::view
