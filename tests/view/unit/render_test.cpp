// render_test.cpp -- the renderers behind their one interface: what each
// makes of pages built by hand, and how a failing output is reported.
#include <gtest/gtest.h>

#include <sstream>

#include "view/view.h"

namespace tavix::view {
namespace {

Document document(std::size_t pages, int steps = 1) {
  Document doc;
  doc.pages.resize(pages);
  doc.steps = steps;
  return doc;
}

void put(Page& page, int y, int x, std::u32string chars, std::uint8_t modes = 0) {
  for (char32_t ch : chars) page.rows[y][x].strikes.push_back(Strike{ch, modes});
}

std::string render(Renderer& r, const Document& doc) {
  std::ostringstream out;
  std::string why;
  EXPECT_TRUE(r.render(doc, out, why)) << why;
  return out.str();
}

TEST(LessForm, BlankPagesKeepTheirFormFeeds) {
  auto less = make_less_renderer();
  EXPECT_EQ(render(*less, document(1)), "");
  Document doc = document(3);
  put(doc.pages[0], 0, 0, U"a");
  put(doc.pages[2], 2 * kLineUnits, 0, U"b");
  EXPECT_EQ(render(*less, doc), "a\n\f\f\n\nb\n");
}

TEST(LessForm, WholeLinesAndTheRowsBetweenThatHoldSomething) {
  Document doc = document(1, 3);
  put(doc.pages[0], 12, 2 * kPicaDots, U"^");          // a third of a line down
  put(doc.pages[0], 2 * kLineUnits, 0, U"x");
  EXPECT_EQ(render(*make_less_renderer(), doc), "\n  ^\n\nx\n");
}

TEST(LessForm, CondensedCellsTakeAColumnEach) {
  Document doc = document(1);
  for (int i = 0; i < 4; ++i) put(doc.pages[0], 0, i * kCondensedDots, U"c", kCondensed);
  put(doc.pages[0], 0, 3 * kPicaDots, U"p");   // condensed text ran up to here
  put(doc.pages[0], 0, 6 * kPicaDots, U"q");
  EXPECT_EQ(render(*make_less_renderer(), doc), "ccccp q\n");
}

TEST(HtmlForm, TitleIsEscapedAndEveryPageIsASheet) {
  Document doc = document(2);
  doc.title = "a<b>&\"c\"";
  const std::string html = render(*make_html_renderer(), doc);
  EXPECT_NE(html.find("<title>a&lt;b&gt;&amp;&quot;c&quot;</title>"), std::string::npos);
  std::size_t sheets = 0;
  for (std::size_t at = 0; (at = html.find("class=\"sheet\"", at)) != std::string::npos; ++at)
    ++sheets;
  EXPECT_EQ(sheets, 2u);
}

TEST(PdfForm, OnePdfPagePerPage) {
  auto pdf = make_pdf_renderer();
  if (!pdf) GTEST_SKIP() << "built without cairo";
  Document doc = document(2);
  put(doc.pages[0], 0, 0, U"aa_", kEmphasized);
  const std::string bytes = render(*pdf, doc);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
}

TEST(EveryForm, AFailingOutputIsReported) {
  std::vector<std::unique_ptr<Renderer>> forms;
  forms.push_back(make_less_renderer());
  forms.push_back(make_html_renderer());
  if (auto pdf = make_pdf_renderer()) forms.push_back(std::move(pdf));
  Document doc = document(1);
  put(doc.pages[0], 0, 0, U"a");
  for (auto& form : forms) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::string why;
    EXPECT_FALSE(form->render(doc, out, why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace tavix::view
