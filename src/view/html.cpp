// html.cpp -- the HTML form: one sheet per page, every row placed at its
// step, runs of cells as spans; a self-contained file for any browser.
#include <cstdio>

#include "view/view.h"

namespace tavix::view {
namespace {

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

// Points with up to three decimals, trailing zeros dropped.
std::string points(long numerator, long denominator) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(numerator) / denominator);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + "pt";
}

void append_escaped(std::string& out, char32_t ch) {
  switch (ch) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    case U'"': out += "&quot;"; break;
    default: append_utf8(out, ch);
  }
}

std::string classes(const Look& look) {
  std::string c;
  for (auto [on, name] : {std::pair{look.bold, "b"}, std::pair{look.underline, "u"},
                          std::pair{look.crossout, "x"}, std::pair{look.condensed, "c"}}) {
    if (!on) continue;
    if (!c.empty()) c += ' ';
    c += name;
  }
  return c;
}

std::string span(const std::string& cls, int x, const std::string& text) {
  std::string s = "<span";
  if (!cls.empty()) s += " class=\"" + cls + "\"";
  s += " style=\"left:" + points(6L * x, 10) + "\">" + text + "</span>";
  return s;
}

// The spans of one row: runs of cells that share their classes, joined over
// blank columns where no underline or cross-out would show the gap.
std::string row_spans(const Row& row) {
  std::string out, overs, run, run_class;
  int run_x = 0, next_x = 0;
  bool open = false;
  auto close = [&] {
    if (open) out += span(run_class, run_x, run);
    open = false;
  };
  for (const auto& [x, cell] : row) {
    const Look look = look_of(cell);
    const std::string cls = classes(look);
    const int width = cell_width(cell);
    const bool plain_gap = x > next_x && (x - next_x) % kPicaDots == 0 && !look.condensed &&
                           !look.underline && !look.crossout;
    if (open && cls == run_class && (x == next_x || plain_gap)) {
      run.append(static_cast<std::size_t>((x - next_x) / kPicaDots), ' ');
    } else {
      close();
      open = true;
      run.clear();
      run_class = cls;
      run_x = x;
    }
    append_escaped(run, look.ch);
    next_x = x + width;
    for (char32_t over : look.over) {
      std::string text;
      append_escaped(text, over);
      overs += span(cls.empty() ? "o" : cls + " o", x, text);
    }
  }
  close();
  return out + overs;
}

class HtmlRenderer final : public Renderer {
 public:
  bool render(const Document& doc, std::ostream& out, std::string& why) override {
    std::string title;
    for (char ch : doc.title) {
      if (ch == '&' || ch == '<' || ch == '>' || ch == '"')
        append_escaped(title, static_cast<char32_t>(ch));
      else
        title += ch;   // the name's own bytes
    }
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << title << "</title>\n<style>\n" << kStyle << "</style>\n</head>\n<body>\n";
    const std::string size = "width:" + points(72L * doc.size.columns, 10) +
                             ";height:" + points(12L * doc.size.lines, 1);
    for (const Page& page : doc.pages) {
      out << "<div class=\"sheet\" style=\"" << size << "\">\n";
      for (const auto& [r, row] : rows_in_steps(page, doc.steps))
        out << "<div style=\"top:" << points(12L * r, doc.steps) << "\">" << row_spans(row)
            << "</div>\n";
      out << "</div>\n";
    }
    out << "</body>\n</html>\n";
    out.flush();
    if (!out) why = "write error";
    return static_cast<bool>(out);
  }
};

}  // namespace

std::unique_ptr<Renderer> make_html_renderer() { return std::make_unique<HtmlRenderer>(); }

}  // namespace tavix::view
