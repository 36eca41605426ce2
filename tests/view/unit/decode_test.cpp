// decode_test.cpp -- the printer model and the byte-stream decoder: where
// strikes land, what the printer codes do, what is skipped and reported.
#include <gtest/gtest.h>

#include <string_view>

#include "view/view.h"

namespace tavix::view {
namespace {

Decoded run(std::string_view stream, DecodeOptions options = {}) {
  const auto* p = reinterpret_cast<const unsigned char*>(stream.data());
  return decode(std::span<const unsigned char>(p, stream.size()), options);
}

const Cell& cell_at(const Decoded& d, std::size_t page, int y, int column) {
  return d.doc.pages.at(page).rows.at(y).at(column * kPicaDots);
}

std::u32string strikes_of(const Cell& cell) {
  std::u32string s;
  for (const Strike& k : cell.strikes) s += k.ch;
  return s;
}

TEST(Paper, EveryStrikeIsKeptInOrder) {
  const Decoded d = run("ab\r_\rX\r\n");
  EXPECT_EQ(strikes_of(cell_at(d, 0, 0, 0)), U"a_X");
  EXPECT_EQ(strikes_of(cell_at(d, 0, 0, 1)), U"b");
  EXPECT_TRUE(d.faults.empty());
}

TEST(Paper, BackspaceStopsAtTheLeftEdgeAndBlanksLeaveNoStrike) {
  const Decoded d = run("\b\ba b\bc");
  const Row& row = d.doc.pages[0].rows.at(0);
  EXPECT_EQ(row.size(), 2u);   // the blank at column 1 is no cell
  EXPECT_EQ(strikes_of(row.at(0)), U"a");
  EXPECT_EQ(strikes_of(row.at(2 * kPicaDots)), U"bc");
}

TEST(Paper, LineFeedReturnsTheCarriageAndFormFeedStartsASheet) {
  const Decoded d = run("abc\nd\fe");
  EXPECT_EQ(strikes_of(cell_at(d, 0, kLineUnits, 0)), U"d");
  ASSERT_EQ(d.doc.pages.size(), 2u);
  EXPECT_EQ(strikes_of(cell_at(d, 1, 0, 0)), U"e");
}

TEST(Paper, TrailingEmptySheetsAreDroppedButOneSheetRemains) {
  EXPECT_EQ(run("a\f\f\n").doc.pages.size(), 1u);
  EXPECT_EQ(run("\f\fa").doc.pages.size(), 3u);
  const Decoded empty = run("");
  ASSERT_EQ(empty.doc.pages.size(), 1u);
  EXPECT_TRUE(empty.doc.pages[0].rows.empty());
}

TEST(Paper, TabGoesToTheNextStopOfEightColumns) {
  const Decoded d = run("ab\tc\t\td");
  EXPECT_EQ(strikes_of(cell_at(d, 0, 0, 8)), U"c");
  EXPECT_EQ(strikes_of(cell_at(d, 0, 0, 24)), U"d");
}

TEST(Decoder, PrinterModesMarkTheirStrikes) {
  const Decoded d = run("\x1b" "Ea\x1b" "Fb\x1b" "Gc\x1b" "H\x1b-\x01" "d \x1b-0e\x0f" "f\x12g\x1b@h");
  const Row& row = d.doc.pages[0].rows.at(0);
  auto modes = [&](int x) { return row.at(x).strikes.at(0).modes; };
  EXPECT_EQ(modes(0), kEmphasized);
  EXPECT_EQ(modes(12), 0);
  EXPECT_EQ(modes(24), kDoubleStrike);
  EXPECT_EQ(modes(36), kUnderline);
  EXPECT_EQ(modes(48), kUnderline);   // a blank printed in underline mode
  EXPECT_EQ(row.at(48).strikes[0].ch, U' ');
  EXPECT_EQ(modes(60), 0);
  EXPECT_EQ(modes(72), kCondensed);
  EXPECT_EQ(modes(79), 0);            // condensed characters are 7 dots wide
  EXPECT_EQ(modes(91), 0);
}

TEST(Decoder, LineSpacingCodesPlaceRowsAndImplyTheSteps) {
  const Decoded d = run("a\x1b" "3\x12\nb\n\x1b" "2c\nd");
  const Page& page = d.doc.pages[0];
  std::vector<int> ys;
  for (const auto& [y, row] : page.rows) ys.push_back(y);
  EXPECT_EQ(ys, (std::vector<int>{0, 18, 36, 72}));
  EXPECT_EQ(d.doc.steps, 2);
  EXPECT_EQ(run("a\x1b" "3\x0c\nb").doc.steps, 3);
  EXPECT_EQ(run("a\nb").doc.steps, 1);
  DecodeOptions four;
  four.steps = 4;
  EXPECT_EQ(run("a\x1b" "3\x12\nb", four).doc.steps, 4);
}

TEST(Decoder, ResetRestoresWholeLines) {
  const Decoded d = run("\x1b" "3\x12\x1b@a\nb");
  EXPECT_TRUE(d.doc.pages[0].rows.count(kLineUnits));
}

TEST(Decoder, SkippedCodesAreCountedAndListedUnderStrict) {
  struct Case {
    std::string_view stream;
    std::size_t length;   // of the skipped sequence at offset 1
  };
  const Case cases[] = {
      {std::string_view("a\x1bx\x01z", 5), 3},               // one parameter
      {std::string_view("a\x1b$\x01\x02z", 6), 4},           // two parameters
      {std::string_view("a\x1bK\x02\x00zzz", 8), 6},         // bit image: n1 + 256 n2 bytes
      {std::string_view("a\x1b*\x01\x01\x00qz", 8), 6},      // bit image with its mode
      {std::string_view("a\x1b^\x00\x01\x00qqz", 9), 7},     // 9-pin image: two bytes a column
      {std::string_view("a\x1b" "D\x08\x10\x00z", 7), 5},    // tab stops up to a NUL
      {std::string_view("a\x1b" "C\x00\x0bz", 6), 4},        // page length in inches
      {std::string_view("a\x1b" "C\x0bz", 5), 3},            // page length in lines
      {std::string_view("a\x1b~z", 4), 2},                   // unknown: the letter only
  };
  for (const Case& c : cases) {
    DecodeOptions strict;
    strict.strict = true;
    const Decoded d = run(c.stream, strict);
    EXPECT_EQ(d.skipped_count, 1u) << c.stream;
    ASSERT_EQ(d.skipped.size(), 1u) << c.stream;
    EXPECT_EQ(d.skipped[0].offset, 1u);
    // The byte after the sequence prints in the next column.
    EXPECT_EQ(strikes_of(cell_at(d, 0, 0, 1)), U"z") << c.stream;
    EXPECT_EQ(d.doc.pages[0].rows.at(0).size(), 2u) << c.stream;
    EXPECT_TRUE(run(c.stream).skipped.empty());
  }
}

TEST(Decoder, CodesCutShortAtTheEndAreSkipped) {
  for (std::string_view s : {std::string_view("a\x1b"), std::string_view("a\x1bK\x05\x00xy"),
                             std::string_view("a\x1b" "D\x08")}) {
    const Decoded d = run(s);
    EXPECT_EQ(d.skipped_count, 1u) << s;
    EXPECT_EQ(d.doc.pages[0].rows.at(0).size(), 1u) << s;
  }
}

TEST(Decoder, LineFeedsPastTheBottomGoOnAtTheTopOfTheNextSheet) {
  DecodeOptions two;
  two.size.lines = 2;
  const Decoded d = run("a\nb\nc", two);
  ASSERT_EQ(d.doc.pages.size(), 2u);
  EXPECT_EQ(strikes_of(cell_at(d, 1, 0, 0)), U"c");
  EXPECT_TRUE(d.faults.empty());   // continuous paper, no form feeds: nothing ran off
}

TEST(Decoder, APageLongerThanTheSheetIsReportedAndKept) {
  DecodeOptions two;
  two.size.lines = 2;
  const Decoded d = run("a\nb\nc\fd", two);
  ASSERT_EQ(d.faults.size(), 1u);
  EXPECT_EQ(d.faults[0].offset, 3u);
  ASSERT_EQ(d.doc.pages.size(), 3u);
  EXPECT_EQ(strikes_of(cell_at(d, 1, 0, 0)), U"c");
  // Feeding exactly to the bottom before the form feed is no fault.
  EXPECT_TRUE(run("a\nb\n\fd", two).faults.empty());
}

TEST(Decoder, ALineLongerThanTheSheetGoesOnBelow) {
  DecodeOptions narrow;
  narrow.size.columns = 2;
  const Decoded d = run("abc", narrow);
  ASSERT_EQ(d.faults.size(), 1u);
  EXPECT_EQ(d.faults[0].offset, 2u);
  EXPECT_EQ(strikes_of(cell_at(d, 0, kLineUnits, 0)), U"c");
}

TEST(Charset, UpperHalfIsCodePage437) {
  EXPECT_EQ(cp437(0x41), U'A');
  EXPECT_EQ(cp437(0x80), U'\u00C7');
  EXPECT_EQ(cp437(0x81), U'\u00FC');
  EXPECT_EQ(cp437(0x9E), U'\u20A7');
  EXPECT_EQ(cp437(0xB0), U'\u2591');
  EXPECT_EQ(cp437(0xC9), U'\u2554');
  EXPECT_EQ(cp437(0xE1), U'\u00DF');
  EXPECT_EQ(cp437(0xE6), U'\u00B5');
  EXPECT_EQ(cp437(0xF8), U'\u00B0');
  EXPECT_EQ(cp437(0xFF), U'\u00A0');
  EXPECT_EQ(strikes_of(cell_at(run("\xf1"), 0, 0, 0)), U"\u00B1");
}

}  // namespace
}  // namespace tavix::view
