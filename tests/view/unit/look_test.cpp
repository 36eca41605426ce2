// look_test.cpp -- how cells read, and rows placed on the grid of steps.
#include <gtest/gtest.h>

#include "view/view.h"

namespace tavix::view {
namespace {

Cell cell(std::u32string chars, std::uint8_t modes = 0) {
  Cell c;
  for (char32_t ch : chars) c.strikes.push_back(Strike{ch, modes});
  return c;
}

TEST(Look, HowStrikesRead) {
  struct Case {
    std::u32string strikes;
    char32_t ch;
    bool bold, underline, crossout;
    std::u32string over;
  };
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
    const Look look = look_of(cell(c.strikes));
    EXPECT_EQ(look.ch, c.ch);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.crossout, c.crossout);
    EXPECT_EQ(std::u32string(look.over.begin(), look.over.end()), c.over);
  }
}

TEST(Look, PrinterModes) {
  EXPECT_TRUE(look_of(cell(U"a", kEmphasized)).bold);
  EXPECT_TRUE(look_of(cell(U"a", kDoubleStrike)).bold);
  const Look blank = look_of(cell(U" ", kUnderline));
  EXPECT_EQ(blank.ch, U' ');
  EXPECT_TRUE(blank.underline);
  const Look small = look_of(cell(U"a", kCondensed));
  EXPECT_TRUE(small.condensed);
  EXPECT_EQ(cell_width(cell(U"a", kCondensed)), kCondensedDots);
  EXPECT_EQ(cell_width(cell(U"a")), kPicaDots);
}

TEST(Steps, RowsGoToTheNearestRowOfTheGrid) {
  Page page;
  for (int y : {0, 12, 18, 24, 36, 45}) page.rows[y][0] = cell(U"x");
  auto indexes = [&](int steps) {
    std::vector<int> out;
    for (const auto& [r, row] : rows_in_steps(page, steps)) out.push_back(r);
    return out;
  };
  EXPECT_EQ(indexes(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(indexes(2), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(indexes(3), (std::vector<int>{0, 1, 2, 3, 4}));
  // Rows that meet on the grid keep every strike.
  EXPECT_EQ(rows_in_steps(page, 1).at(1).at(0).strikes.size(), 4u);
}

TEST(Utf8, Encodes) {
  std::string s;
  for (char32_t ch : {U'A', U'\u00FC', U'\u2554', U'\U0001F600'}) append_utf8(s, ch);
  EXPECT_EQ(s, "A\xC3\xBC\xE2\x95\x94\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tavix::view
