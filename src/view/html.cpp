// html.cpp -- the HTML form: one sheet per page, every row placed at its
// step, runs of cells as spans; a self-contained file for any browser.
#include <array>
#include <cstdio>

#include "view/view.h"

namespace tavix::view {
namespace {

// Writes each printed page as a block of absolutely positioned HTML, so that every run of text
// stands where the head struck it. HtmlRenderer's begin writes the document head with this style
// sheet, page assembles a whole sheet in text_ and writes it at once, and end closes the document
// and flushes. Within a sheet, row_spans joins the cells of a row into spans, taking class names
// from classes and positions from append_points. The calls must come as begin, pages, end, since
// each writes its part straight to the output.
constexpr const char* kStyle =
    "body{margin:0;padding:12pt;background:#aaa}\n"
    ".sheet{position:relative;overflow:hidden;margin:0 auto 12pt;background:#fff;color:#000;"
    "box-shadow:0 1pt 4pt #555;font:12pt/12pt \"DejaVu Sans Mono\",\"Liberation Mono\","
    "monospace}\n"
    ".sheet div{position:absolute;left:0;height:12pt}\n"
    ".sheet span{position:absolute;top:0;white-space:pre}\n"
    ".b{font-weight:bold}\n"
    ".u{text-decoration:underline}\n"
    ".x{text-decoration:line-through}\n"
    ".u.x{text-decoration:underline line-through}\n"
    ".c{transform:scaleX(.5833);transform-origin:0 0}\n"
    ".o{user-select:none}\n"
    "@media print{body{padding:0;background:none}"
    ".sheet{margin:0;box-shadow:none;break-after:page}}\n";

// Points with up to three decimals, rounded, trailing zeros dropped.
void append_points(std::string& out, long numerator, long denominator) {
  // Adding half the denominator before the integer division rounds to the nearest thousandth: 2/3
  // gives (4000 + 3) / 6 = 667, written 0.667pt. This holds for values that are not negative.
  const long thousandths = (2000 * numerator + denominator) / (2 * denominator);
  out += std::to_string(thousandths / 1000);
  long fraction = thousandths % 1000;
  if (fraction != 0) {
    char digits[4] = {static_cast<char>('0' + fraction / 100),
                      static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10), 0};
    std::size_t n = 3;
    while (digits[n - 1] == '0') --n;
    out += '.';
    out.append(digits, n);
  }
  out += "pt";
}

std::string points(long numerator, long denominator) {
  std::string s;
  append_points(s, numerator, denominator);
  return s;
}

void append_escaped(std::string& out, char32_t ch) {
  // The quote is escaped too, because the result also goes into double-quoted attributes.
  if (ch < 0x80 && ch != U'&' && ch != U'<' && ch != U'>' && ch != U'"') {
    out += static_cast<char>(ch);
    return;
  }
  switch (ch) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    default: append_utf8(out, ch);
  }
}

// The class attribute of a look: bold, underline, cross-out, condensed.
const std::string& classes(const Look& look) {
  // Built once for all 16 combinations; bold with cross-out is 1 + 4 = 5, giving "b x". Callers
  // get a reference into this static table, so row_spans can tell equal looks by comparing
  // addresses.
  static const auto names = [] {
    std::array<std::string, 16> n;
    const char* parts[] = {"b", "u", "x", "c"};
    for (std::size_t bits = 0; bits < n.size(); ++bits)
      for (std::size_t k = 0; k < 4; ++k)
        if (bits & (1u << k)) {
          if (!n[bits].empty()) n[bits] += ' ';
          n[bits] += parts[k];
        }
    return n;
  }();
  return names[(look.bold ? 1u : 0u) | (look.underline ? 2u : 0u) | (look.crossout ? 4u : 0u) |
               (look.condensed ? 8u : 0u)];
}

void span(std::string& out, const std::string& cls, int x, const std::string& text) {
  out += "<span";
  if (!cls.empty()) {
    out += " class=\"";
    out += cls;
    out += '"';
  }
  out += " style=\"left:";
  append_points(out, 6L * x, 10);
  out += "\">";
  out += text;
  out += "</span>";
}

// The spans of one row: runs of cells that share their classes, joined over
// blank columns where no underline or cross-out would show the gap.
void row_spans(std::string& out, const Row& row) {
  // Overstruck characters gather in overs and follow the runs, so they neither break a run nor get
  // into its text.
  std::string overs, run;
  const std::string* run_class = nullptr;
  int run_x = 0, next_x = 0;
  auto close = [&] {
    if (run_class) span(out, *run_class, run_x, run);
    run_class = nullptr;
  };
  const std::string& plain_class = classes(Look{});
  for_each_cell(row, [&](const Cell& cell) {
    const int x = cell.x();
    const Strike& first = cell.strikes.front();
    // A single plain strike that extends an open plain run needs no look_of. The gap must be whole
    // pica columns, zero included; anything else takes the general way below.
    if (cell.strikes.size() == 1 && first.count == 1 && first.modes == 0 && run_class == &plain_class &&
        first.ch != U' ' && x >= next_x && (x - next_x) % kPicaDots == 0) {
      // A plain character going on a plain run.
      run.append(static_cast<std::size_t>((x - next_x) / kPicaDots), ' ');
      append_escaped(run, first.ch);
      next_x = x + kPicaDots;
      return;
    }
    const Look look = look_of(cell);
    const std::string& cls = classes(look);
    const int width = cell_width(cell);
    // A condensed run is scaled by the style sheet, so blanks counted in pica columns would come
    // out too narrow there; such a gap starts a new span instead.
    const bool plain_gap = x > next_x && (x - next_x) % kPicaDots == 0 && !look.condensed &&
                           !look.underline && !look.crossout;
    if (run_class && &cls == run_class && (x == next_x || plain_gap)) {
      run.append(static_cast<std::size_t>((x - next_x) / kPicaDots), ' ');
    } else {
      close();
      run.clear();
      run_class = &cls;
      run_x = x;
    }
    append_escaped(run, look.ch);
    next_x = x + width;
    for (std::size_t i = 0; i < look.overs; ++i) {
      std::string text;
      append_escaped(text, look.over[i]);
      span(overs, cls.empty() ? "o" : cls + " o", x, text);
    }
  });
  close();
  out += overs;
}

class HtmlRenderer final : public Renderer {
 public:
  HtmlRenderer(Output& out, SourceMap* map) : out_(out), map_(map) {}
  void begin(const std::string& name) override {
    std::string title;
    // Bytes of a multibyte character pass through unchanged; giving them one by one to
    // append_escaped would encode each as a character of its own. The name must therefore be UTF-8
    // already.
    for (char ch : name) {
      if (ch == '&' || ch == '<' || ch == '>' || ch == '"')
        append_escaped(title, static_cast<char32_t>(ch));
      else
        title += ch;
    }
    out_.write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    out_.write(title);
    out_.write("</title>\n<style>\n");
    out_.write(kStyle);
    out_.write("</style>\n</head>\n<body>\n");
  }
  void page(const Page& page) override {
    text_ = "<div class=\"sheet\" style=\"width:" + points(72L * page.columns, 10) +
            ";height:" + points(12L * page.length, kLineUnits) + "\">\n";
    if (map_) map_->reach(page);
    for (const Row& row : page.rows) {
      text_ += "<div style=\"top:";
      // Grid row 3 at 2 steps per line stands at 36 / 2 = 18pt, one and a half lines of 12pt.
      append_points(text_, 12L * row.grid, page.steps);
      text_ += '"';
      // src stays null without a map, for a row with no offset, or when the map has no place for
      // it; the row then gets no data-src.
      const std::string* src =
          map_ && row.first != kNoOffset ? map_->place(row.first) : nullptr;
      if (src) {
        text_ += " data-src=\"";
        for (char ch : valid_utf8(*src)) {
          if (ch == '&' || ch == '<' || ch == '>' || ch == '"')
            append_escaped(text_, static_cast<char32_t>(ch));
          else
            text_ += ch;
        }
        text_ += '"';
      }
      text_ += '>';
      row_spans(text_, row);
      text_ += "</div>\n";
    }
    text_ += "</div>\n";
    out_.write(text_);
  }
  void end() override {
    out_.write("</body>\n</html>\n");
    out_.flush();
  }
  std::string failure() const override { return out_.failed() ? out_.why() : ""; }

 private:
  Output& out_;
  SourceMap* map_;
  std::string text_;
};

}  // namespace

// The renderer keeps out by reference and map as a bare pointer, so both must outlive it; map may
// be null.
std::unique_ptr<Renderer> make_html_renderer(Output& out, SourceMap* map) {
  return std::make_unique<HtmlRenderer>(out, map);
}

}  // namespace tavix::view
