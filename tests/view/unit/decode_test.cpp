// decode_test.cpp -- the printer model and the byte-stream decoder: where
// strikes land, what the printer codes do, what is skipped and reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "view/view.h"

namespace tavix::view {
namespace {

Decoded run(std::string_view stream, DecodeOptions options = {}) {
  const auto* p = reinterpret_cast<const unsigned char*>(stream.data());
  return decode(std::span<const unsigned char>(p, stream.size()), options);
}

// The same stream fed one byte at a time, as a slow pipe would give it.
Decoded run_bytewise(std::string_view stream, DecodeOptions options = {}) {
  Decoded out;
  Decoder decoder(
      options,
      [&](Page& page) {
        out.pages.push_back(page);
        return true;
      },
      [&](const Note& note) { out.notes.push_back(note); });
  for (char c : stream) {
    const auto b = static_cast<unsigned char>(c);
    decoder.feed(std::span<const unsigned char>(&b, 1));
  }
  out.summary = decoder.finish();
  return out;
}

const Row& row_at(const Decoded& d, std::size_t page, int y) {
  for (const Row& r : d.pages.at(page).rows)
    if (r.y == y) return r;
  throw std::out_of_range("no row at " + std::to_string(y));
}

std::vector<int> ys(const Page& page) {
  std::vector<int> out;
  for (const Row& r : page.rows) out.push_back(r.y);
  return out;
}

// The strikes of the cell at a position, repeated ones as often as struck.
std::u32string strikes_at(const Row& row, int x) {
  std::u32string s;
  for (const Strike& k : row.strikes)
    if (k.x == x) s.append(k.count, k.ch);
  return s;
}

std::u32string strikes_of(const Decoded& d, std::size_t page, int y, int column) {
  return strikes_at(row_at(d, page, y), column * kPicaDots);
}

std::size_t cells(const Row& row) {
  std::size_t n = 0;
  for_each_cell(row, [&](const Cell&) { ++n; });
  return n;
}

std::size_t faults(const Decoded& d) { return d.summary.faults; }

TEST(Paper, EveryStrikeIsKeptInOrder) {
  const Decoded d = run("ab\r_\rX\r\n");
  EXPECT_EQ(strikes_of(d, 0, 0, 0), U"a_X");
  EXPECT_EQ(strikes_of(d, 0, 0, 1), U"b");
  EXPECT_EQ(faults(d), 0u);
}

TEST(Paper, RepeatedStrikesAreCountedNotStored) {
  std::string stream;
  for (int i = 0; i < 100000; ++i) stream += "x\bo\b";
  const Decoded d = run(stream);
  const Row& row = row_at(d, 0, 0);
  ASSERT_EQ(row.strikes.size(), 2u);   // one x and one o, counted
  EXPECT_EQ(row.strikes[0].ch, U'x');
  EXPECT_EQ(row.strikes[0].count, kMaxCount);
  // More different characters than a cell keeps add no more strikes.
  std::string many;
  for (char c = 'A'; c <= 'Z'; ++c) many += std::string(1, c) + "\b";
  EXPECT_EQ(row_at(run(many), 0, 0).strikes.size(), kMaxCellStrikes);
}

TEST(Paper, BackspaceStopsAtTheLeftEdgeAndBlanksLeaveNoStrike) {
  const Decoded d = run("\b\ba b\bc");
  const Row& row = row_at(d, 0, 0);
  EXPECT_EQ(cells(row), 2u);   // the blank at column 1 is no cell
  EXPECT_EQ(strikes_at(row, 0), U"a");
  EXPECT_EQ(strikes_at(row, 2 * kPicaDots), U"bc");
}

TEST(Paper, LineFeedReturnsTheCarriageAndFormFeedStartsASheet) {
  const Decoded d = run("abc\nd\fe");
  EXPECT_EQ(strikes_of(d, 0, kLineUnits, 0), U"d");
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(strikes_of(d, 1, 0, 0), U"e");
  EXPECT_EQ(d.pages[1].number, 2u);
}

TEST(Paper, TrailingEmptySheetsAreDroppedButOneSheetRemains) {
  EXPECT_EQ(run("a\f\f\n").pages.size(), 1u);
  const Decoded blanks = run("\f\fa");
  ASSERT_EQ(blanks.pages.size(), 3u);
  EXPECT_EQ(blanks.pages[2].number, 3u);
  const Decoded empty = run("");
  ASSERT_EQ(empty.pages.size(), 1u);
  EXPECT_TRUE(empty.pages[0].rows.empty());
}

TEST(Paper, TabGoesToTheNextStopOfEightColumns) {
  const Decoded d = run("ab\tc\t\td");
  EXPECT_EQ(strikes_of(d, 0, 0, 8), U"c");
  EXPECT_EQ(strikes_of(d, 0, 0, 24), U"d");
}

TEST(Decoder, PrinterModesMarkTheirStrikes) {
  const Decoded d = run("\x1b" "Ea\x1b" "Fb\x1b" "Gc\x1b" "H\x1b-\x01" "d \x1b-0e\x0f" "f\x12g\x1b@h");
  const Row& row = row_at(d, 0, 0);
  auto strike = [&](int x) {
    for (const Strike& s : row.strikes)
      if (s.x == x) return s;
    ADD_FAILURE() << "no strike at " << x;
    return Strike{};
  };
  EXPECT_EQ(strike(0).modes, kEmphasized);
  EXPECT_EQ(strike(12).modes, 0);
  EXPECT_EQ(strike(24).modes, kDoubleStrike);
  EXPECT_EQ(strike(36).modes, kUnderline);
  EXPECT_EQ(strike(48).modes, kUnderline);   // a blank printed in underline mode
  EXPECT_EQ(strike(48).ch, U' ');
  EXPECT_EQ(strike(60).modes, 0);
  EXPECT_EQ(strike(72).modes, kCondensed);
  EXPECT_EQ(strike(79).modes, 0);            // condensed characters are 7 dots wide
  EXPECT_EQ(strike(91).modes, 0);
}

TEST(Decoder, LineSpacingCodesPlaceRowsAndImplyTheSteps) {
  const Decoded d = run("a\x1b" "3\x12\nb\n\x1b" "2c\nd");
  EXPECT_EQ(ys(d.pages[0]), (std::vector<int>{0, 18, 36, 72}));
  EXPECT_EQ(d.pages[0].steps, 2);
  EXPECT_EQ(run("a\x1b" "3\x0c\nb").pages[0].steps, 3);
  EXPECT_EQ(run("a\nb").pages[0].steps, 1);
  DecodeOptions four;
  four.steps = 4;
  EXPECT_EQ(run("a\x1b" "3\x12\nb", four).pages[0].steps, 4);
}

TEST(Decoder, TheOtherSpacingCodesPlaceRowsWhereThePaperHasThem) {
  struct Case {
    std::string_view stream;
    std::vector<int> ys;   // of the rows a, b, c, in units of 1/216 inch
    bool head_stays;       // b printed after the feed where the head stood
  };
  const Case cases[] = {
      {std::string_view("a\x1b" "0\nb\nc"), {0, 27, 54}, false},       // 1/8 inch
      {std::string_view("a\x1b" "1\nb\nc"), {0, 21, 42}, false},       // 7/72 inch
      {std::string_view("a\x1b" "A\x04\nb\nc"), {0, 12, 24}, false},   // n/72 inch
      {std::string_view("a\x1bJ\x05" "b\nc"), {0, 5, 41}, true},       // one feed of n/216
      {std::string_view("\n\na\x1bj\x12" "b\x1bj\xff" "c"), {0, 54, 72}, true},   // back, not past the top
  };
  for (const Case& c : cases) {
    const Decoded d = run(c.stream);
    std::vector<int> got = ys(d.pages.at(0));
    std::sort(got.begin(), got.end());
    std::vector<int> want = c.ys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.stream;
    EXPECT_EQ(d.summary.skipped, 0u) << c.stream;
  }
  // ESC J keeps the head's column; so does ESC j.
  EXPECT_EQ(strikes_of(run("a\x1bJ\x05" "b"), 0, 5, 1), U"b");
  EXPECT_EQ(strikes_of(run("\na\x1bj\x24" "b"), 0, 0, 1), U"b");
  // Their steps: 1/8 inch lines are a grid of 4 rows per line.
  EXPECT_EQ(run("a\x1b" "0\nb").pages[0].steps, 4);
}

TEST(Decoder, ResetRestoresWholeLines) {
  const Decoded d = run("\x1b" "3\x12\x1b@a\nb");
  EXPECT_NO_THROW(row_at(d, 0, kLineUnits));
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
      {std::string_view("a\x1b" "C\x00\x00z", 6), 4},        // a form length of no inches
      {std::string_view("a\x1b~z", 4), 2},                   // unknown: the letter only
  };
  for (const Case& c : cases) {
    DecodeOptions strict;
    strict.strict = true;
    for (const Decoded& d : {run(c.stream, strict), run_bytewise(c.stream, strict)}) {
      EXPECT_EQ(d.summary.skipped, 1u) << c.stream;
      ASSERT_EQ(d.notes.size(), 1u) << c.stream;
      EXPECT_EQ(d.notes[0].offset, 1u);
      EXPECT_FALSE(d.notes[0].fault);
      // The byte after the sequence prints in the next column.
      EXPECT_EQ(strikes_of(d, 0, 0, 1), U"z") << c.stream;
      EXPECT_EQ(cells(row_at(d, 0, 0)), 2u) << c.stream;
    }
    EXPECT_TRUE(run(c.stream).notes.empty());
  }
}

TEST(Decoder, CodesCutShortAtTheEndAreSkipped) {
  for (std::string_view s : {std::string_view("a\x1b"), std::string_view("a\x1bK\x05\x00xy"),
                             std::string_view("a\x1b" "D\x08")}) {
    for (const Decoded& d : {run(s), run_bytewise(s)}) {
      EXPECT_EQ(d.summary.skipped, 1u) << s;
      EXPECT_EQ(cells(row_at(d, 0, 0)), 1u) << s;
    }
  }
}

TEST(Decoder, LineFeedsPastTheBottomGoOnAtTheTopOfTheNextSheet) {
  DecodeOptions two;
  two.size.lines = 2;
  const Decoded d = run("a\nb\nc", two);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(strikes_of(d, 1, 0, 0), U"c");
  EXPECT_EQ(d.pages[0].length, 2 * kLineUnits);
  EXPECT_EQ(faults(d), 0u);   // continuous paper, no form feeds: nothing ran off
}

TEST(Decoder, APageEndedByAFormFeedIsOneSheetHoweverLong) {
  DecodeOptions two;
  two.size.lines = 2;
  const Decoded d = run("a\nb\nc\nd\fe\n\f", two);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(ys(d.pages[0]), (std::vector<int>{0, 36, 72, 108}));
  EXPECT_EQ(d.pages[0].length, 4 * kLineUnits);   // as long as the page
  EXPECT_EQ(d.pages[1].length, 2 * kLineUnits);   // as long as --lines
  EXPECT_EQ(faults(d), 0u);
  // A form feed where line feeds have carried the paper exactly to the top
  // of a later sheet is one on continuous paper.
  const Decoded fed = run("a\nb\nc\nd\n\fe", two);
  ASSERT_EQ(fed.pages.size(), 4u);
  EXPECT_TRUE(fed.pages[2].rows.empty());
  EXPECT_EQ(fed.pages[3].length, 2 * kLineUnits);
  // Once it had a form feed, the stream's sheets end at form feeds only.
  const Decoded later = run("a\f" "b\nc\nd\f", two);
  ASSERT_EQ(later.pages.size(), 2u);
  EXPECT_EQ(later.pages[1].length, 3 * kLineUnits);
}

TEST(Decoder, AStreamThatFeedsOnWithoutAFormFeedIsCutIntoSheets) {
  // Past kWaitLines without a form feed the stream has none: its sheets are
  // --lines long, the first ones as well.
  std::string stream;
  for (int i = 0; i < kWaitLines + 5; ++i) stream += "x\n";
  stream += "\fy";
  DecodeOptions ten;
  ten.size.lines = 10;
  const Decoded d = run(stream, ten);
  ASSERT_EQ(d.pages.size(), static_cast<std::size_t>(kWaitLines / 10 + 2));
  for (std::size_t p = 0; p + 1 < d.pages.size(); ++p) {
    EXPECT_EQ(d.pages[p].length, 10 * kLineUnits);
    EXPECT_EQ(d.pages[p].number, p + 1);
  }
  EXPECT_EQ(d.pages[0].rows.size(), 10u);
  // A form feed after that ends a page that ran past its sheets.
  EXPECT_EQ(faults(d), 1u);
}

TEST(Decoder, TheFormLengthCodeSetsTheSheetFromThereOn) {
  struct Case {
    std::string_view stream;
    std::vector<int> lengths;   // of the sheets, in units
  };
  const Case cases[] = {
      {std::string_view("\x1b" "C\x02" "a\nb\nc\nd\ne"), {72, 72, 72}},    // 2 lines
      {std::string_view("\x1b" "3\x12\x1b" "C\x02" "a\nb\nc"), {36, 36}},  // 2 half lines
      {std::string_view("\x1b" "C\x00\x01" "a\f" "b\n\n\n\n\n\n\nc", 16), {216, 216, 216}},   // 1 inch
  };
  for (const Case& c : cases) {
    const Decoded d = run(c.stream);
    std::vector<int> lengths;
    for (const Page& p : d.pages) lengths.push_back(p.length);
    EXPECT_EQ(lengths, c.lengths) << c.stream;
  }
  // Rows cut onto later sheets leave nothing behind where they were (a fuzz
  // finding: a longer form length reached those places again).
  DecodeOptions two;
  two.size.lines = 2;
  const Decoded cut = run("a\nb\nc\nd\ne\x1b" "C\x02\x1b" "C\x05\n\n\nX", two);
  ASSERT_EQ(cut.pages.size(), 3u);
  EXPECT_EQ(ys(cut.pages[2]), (std::vector<int>{0, 108}));
  // With a form length, a page longer than the sheet runs off its bottom.
  const Decoded d = run("\x1b" "C\x02" "a\nb\nc\fd");
  ASSERT_EQ(d.notes.size(), 1u);
  EXPECT_TRUE(d.notes[0].fault);
  EXPECT_EQ(d.notes[0].offset, 6u);
  EXPECT_EQ(d.pages.size(), 3u);
}

TEST(Decoder, ALineLongerThanTheSheetGoesOnBelowWithOneNote) {
  DecodeOptions narrow;
  narrow.size.columns = 2;
  const Decoded d = run("abcdefg\nhij", narrow);
  ASSERT_EQ(d.notes.size(), 2u);   // one for each line of the stream
  EXPECT_EQ(d.notes[0].offset, 2u);
  EXPECT_TRUE(d.notes[0].fault);
  EXPECT_EQ(d.notes[1].offset, 10u);
  EXPECT_EQ(strikes_of(d, 0, kLineUnits, 0), U"c");
  EXPECT_EQ(strikes_of(d, 0, 3 * kLineUnits, 0), U"g");
}

TEST(Decoder, PiecesOfAnyLengthDecodeAsTheWhole) {
  const char raw[] = "\x1b" "Eab\x1bK\x03\x00xyz" "c\r___\x1b" "3\x12\n\x1b" "C\x00\x01" "d\f" "e";
  const std::string_view stream(raw, sizeof raw - 1);
  const Decoded whole = run(stream);
  const Decoded bytewise = run_bytewise(stream);
  ASSERT_EQ(whole.pages.size(), bytewise.pages.size());
  for (std::size_t p = 0; p < whole.pages.size(); ++p) {
    ASSERT_EQ(whole.pages[p].rows.size(), bytewise.pages[p].rows.size());
    EXPECT_EQ(whole.pages[p].length, bytewise.pages[p].length);
    for (std::size_t r = 0; r < whole.pages[p].rows.size(); ++r)
      EXPECT_EQ(strikes_at(whole.pages[p].rows[r], 0), strikes_at(bytewise.pages[p].rows[r], 0));
  }
  EXPECT_EQ(whole.summary.skipped, bytewise.summary.skipped);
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
  EXPECT_EQ(strikes_of(run("\xf1"), 0, 0, 0), U"\u00B1");
}

}  // namespace
}  // namespace tavix::view
