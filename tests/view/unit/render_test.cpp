// render_test.cpp -- the renderers behind their one interface: what each
// makes of pages built by hand, and how a failing output is reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#if TAVIX_VIEW_HAVE_PNG
#include <zlib.h>
#endif

#include "view/view.h"

namespace tavix::view {
namespace {

Page page(std::size_t number = 1, int steps = 1) {
  Page p;
  p.number = number;
  p.steps = steps;
  return p;
}

// Strikes at a grid row and position; the page is settled afterwards.
void put(Page& p, int grid, int x, std::u32string chars, std::uint8_t modes = 0) {
  Row* row = nullptr;
  for (Row& r : p.rows)
    if (r.grid == grid) row = &r;
  // The pointer is taken after emplace_back, as growing the vector may move the rows.
  if (!row) {
    p.rows.emplace_back();
    row = &p.rows.back();
    row->grid = grid;
    // Follows from the page's steps, so these must be set before the first put. On 4 steps, grid
    // row 3 lies at 3 * 36 / 4 = 27 units.
    row->y = grid * kLineUnits / p.steps;
  }
  // All the characters go to the same x, one over the other; text that runs along a line takes one
  // put for each column.
  for (char32_t ch : chars) row->strikes.push_back(Strike{ch, static_cast<std::uint16_t>(x), modes, 1});
  settle(p, p.steps);
}

template <class Make>
std::string render(Make make, const std::vector<Page>& pages) {
  std::string text;
  {
    // The inner block destroys the renderer first and then the output, so text is returned only
    // when nothing can write to it any more.
    Output out(&text);
    auto r = make(out);
    r->begin("title");
    for (const Page& p : pages) r->page(p);
    r->end();
    EXPECT_EQ(r->failure(), "");
  }
  return text;
}

auto less = [](Output& out) { return make_less_renderer(out); };
auto html = [](Output& out) { return make_html_renderer(out); };

TEST(LessForm, BlankPagesKeepTheirFormFeeds) {
  EXPECT_EQ(render(less, {page()}), "");
  std::vector<Page> pages{page(1), page(2), page(3)};
  put(pages[0], 0, 0, U"a");
  put(pages[2], 2, 0, U"b");
  // "a\n" and a form feed end sheet 1, the blank sheet 2 is a form feed alone, and two empty lines
  // lead down to row 2 of sheet 3. Nothing follows the last sheet.
  EXPECT_EQ(render(less, pages), "a\n\f\f\n\nb\n");
}

TEST(LessForm, EveryWholeLineAndTheRowsWithinItThatHoldSomething) {
  Page p = page(1, 3);
  put(p, 1, 2 * kPicaDots, U"^");          // a third of a line down
  put(p, 6, 0, U"x");
  EXPECT_EQ(render(less, {p}), "  ^\n\nx\n");
  // Lines of 1/8 inch on a grid of four rows a line: a text line each.
  Page eighths = page(1, 4);
  // The rows lie at 0, 27, 54 and 81 units. The whole lines at grid rows 4 and 8 hold nothing and
  // must not put empty lines between them.
  for (int r : {0, 3, 6, 9}) put(eighths, r, 0, U"e");
  EXPECT_EQ(render(less, {eighths}), "e\ne\ne\ne\n");
}

TEST(LessForm, CondensedCellsTakeAColumnEachAndKeepTheirBlanks) {
  Page p = page();
  for (int i : {0, 1, 2, 3, 6}) put(p, 0, i * kCondensedDots, U"c", kCondensed);
  put(p, 0, 5 * kPicaDots, U"p");   // condensed text ran up to here
  put(p, 0, 8 * kPicaDots, U"q");
  // Condensed cells are 7 dots wide, pica cells 12. The c at dot 42 ends at 49, and the 11 dots up
  // to p at 60 are less than a column, so no blank. From the end of p at 72 to q at 96 are two.
  EXPECT_EQ(render(less, {p}), "cccc  cp  q\n");
}

TEST(HtmlForm, TitleIsEscapedAndEveryPageIsASheetOfItsLength) {
  std::string text;
  {
    Output out(&text);
    auto r = make_html_renderer(out);
    r->begin("a<b>&\"c\"");
    Page tall = page(1);
    tall.length = 80 * kLineUnits;
    r->page(tall);
    r->page(page(2));
    r->end();
  }
  EXPECT_NE(text.find("<title>a&lt;b&gt;&amp;&quot;c&quot;</title>"), std::string::npos);
  // A line is 12 points high: 80 lines make 960, and the 66 of a page left at its default length
  // make 792.
  EXPECT_NE(text.find("height:960pt"), std::string::npos);
  EXPECT_NE(text.find("height:792pt"), std::string::npos);
  std::size_t sheets = 0;
  // The step past each match keeps find from returning the same one again.
  for (std::size_t at = 0; (at = text.find("class=\"sheet\"", at)) != std::string::npos; ++at)
    ++sheets;
  EXPECT_EQ(sheets, 2u);
}

// The text of the page is escaped as the title is: a "<", "&" or quote
// printed on the paper is text, not markup.
TEST(HtmlForm, PageTextIsEscaped) {
  Page p = page(1);
  const std::u32string line = U"a<b>&\"c\"";
  // One put for each character, as a single put would strike the whole string in column 0.
  for (std::size_t i = 0; i < line.size(); i++)
    put(p, 0, static_cast<int>(i) * kPicaDots, line.substr(i, 1));
  const std::string text = render(html, {p});
  EXPECT_NE(text.find("a&lt;b&gt;&amp;&quot;c&quot;"), std::string::npos) << text;
  EXPECT_EQ(text.find("a<b>"), std::string::npos);
}

TEST(PdfForm, OnePdfPagePerPage) {
  if (!have_cairo()) GTEST_SKIP() << "built without cairo";
  std::vector<Page> pages{page(1), page(2)};
  put(pages[0], 0, 0, U"aa_", kEmphasized);
  const std::string bytes =
      render([](Output& out) { return make_pdf_renderer(out, DrawOptions{}); }, pages);
  // rfind from position 0 can match only at the start of the file.
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
}

#if TAVIX_VIEW_HAVE_PNG
// The colour type of a PNG and its rows as stored (each its filter byte and
// its samples).
struct Png {
  int color = -1;
  std::string rows;
};
// Pixels are 0xRRGGBB words, four bytes each in a row.
Png png_of(const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::string bytes;
  {
    Output out(&bytes);
    EXPECT_TRUE(write_png(reinterpret_cast<const unsigned char*>(pixels.data()), width, height,
                          width * 4, out));
    out.flush();
  }
  Png png;
  EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  std::string idat;
  // A chunk is a 4-byte big-endian length, a 4-byte kind, the data and a 4-byte checksum, hence
  // the step of 12 + length. The colour type is byte 9 of the IHDR data, after width, height and
  // bit depth.
  for (std::size_t pos = 8; pos + 8 <= bytes.size();) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    const std::size_t length = (std::size_t{b[0]} << 24) | (std::size_t{b[1]} << 16) |
                               (std::size_t{b[2]} << 8) | b[3];
    const std::string kind = bytes.substr(pos + 4, 4);
    if (kind == "IHDR") png.color = b[8 + 9];
    // The IDAT chunks together hold one zlib stream, so they are joined before unpacking.
    if (kind == "IDAT") idat += bytes.substr(pos + 8, length);
    pos += 12 + length;
  }
  // Room for the larger form, three samples a pixel. uncompress sets size to what it wrote, and
  // the second resize cuts the rows to that: 8 of 20 bytes for a grey picture of 3 by 2.
  uLongf size = static_cast<uLongf>(height) * static_cast<uLongf>(1 + width * 3);
  png.rows.resize(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(png.rows.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
            Z_OK);
  png.rows.resize(size);
  return png;
}

TEST(PngForm, GreyPicturesAreGreyAndColourStaysColour) {
  // Black ink with a grey edge on white, two rows of three pixels.
  const std::vector<std::uint32_t> grey = {0xFFFFFF, 0x000000, 0x808080,
                                           0xFFFFFF, 0xFFFFFF, 0x404040};
  const Png g = png_of(grey, 3, 2);
  EXPECT_EQ(g.color, 0);
  // The length is given because the literal holds zero bytes and starts with one.
  EXPECT_EQ(g.rows, std::string("\0\xff\x00\x80\0\xff\xff\x40", 8));
  std::vector<std::uint32_t> colour = grey;
  // One pixel with unequal channels is enough to make the whole picture RGB. It is the last one,
  // so its samples end the last row.
  colour[5] = 0x204060;
  const Png c = png_of(colour, 3, 2);
  EXPECT_EQ(c.color, 2);
  EXPECT_EQ(c.rows.substr(c.rows.size() - 3), "\x20\x40\x60");
}
#endif

TEST(Paper, FormsFitOnA4AndLetterUpToTheirSize) {
  Page p = page();
  EXPECT_TRUE(fits_paper(p, PaperKind::fit));
  EXPECT_TRUE(fits_paper(p, PaperKind::a4));
  EXPECT_TRUE(fits_paper(p, PaperKind::letter));   // 80 columns of 66 lines: 11 inches
  // 67 lines at 6 to the inch are about 11.17 inches: over the 11 of letter, under the 11.69 of
  // A4.
  p.length = 67 * kLineUnits;
  EXPECT_TRUE(fits_paper(p, PaperKind::a4));
  EXPECT_FALSE(fits_paper(p, PaperKind::letter));
  // Back to a length that fits, so that only the 81st column can fail the page.
  p.length = 66 * kLineUnits;
  p.columns = 81;
  EXPECT_FALSE(fits_paper(p, PaperKind::a4));
}

TEST(EveryForm, AFailingOutputIsReportedWithItsReason) {
  // On Linux this device opens for writing, but every write to it fails with ENOSPC.
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Page p = page();
  for (int r = 0; r < 66; ++r) put(p, r, 0, std::u32string(80, U'x'));
  // std::function gives the lambdas, each of its own type, one type the vector can hold.
  std::vector<std::function<std::unique_ptr<Renderer>(Output&)>> makes{less, html};
  if (have_cairo())
    makes.push_back([](Output& out) { return make_pdf_renderer(out, DrawOptions{}); });
  for (auto& make : makes) {
    // Each form gets its own Output on the same descriptor, which stays open until the loop is
    // done.
    Output out(full, "the full disk");
    auto r = make(out);
    r->begin("t");
    for (int i = 0; i < 20; ++i) r->page(p);
    r->end();
    EXPECT_EQ(r->failure(), "write error on the full disk: No space left on device");
  }
  ::close(full);
}

}  // namespace
}  // namespace tavix::view
