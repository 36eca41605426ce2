// less.cpp -- the overstrike form that pagers show: one text line per printed
// row, character-backspace-character for bold, underscore-backspace-character
// for underline, a form feed between pages.
#include <algorithm>

#include "view/view.h"

namespace tavix::view {
namespace {

void put_cell(std::string& line, const Look& look) {
  if (look.underline) line += "_\b";
  append_utf8(line, look.ch);
  if (look.bold) {
    line += '\b';
    append_utf8(line, look.ch);
  }
  for (char32_t over : look.over) {
    line += '\b';
    append_utf8(line, over);
  }
  if (look.crossout) line += "\b-";
}

// A row as one text line.  Pica cells keep their columns; condensed cells
// take one column each, pushing what follows to the right.
std::string text_line(const Row& row) {
  std::string line;
  int column = 0;
  for (const auto& [x, cell] : row) {
    const int want = std::max(column, x / kPicaDots);
    line.append(static_cast<std::size_t>(want - column), ' ');
    put_cell(line, look_of(cell));
    column = want + 1;
  }
  line += '\n';
  return line;
}

class LessRenderer final : public Renderer {
 public:
  bool render(const Document& doc, std::ostream& out, std::string& why) override {
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      if (p > 0) out << '\f';
      const auto rows = rows_in_steps(doc.pages[p], doc.steps);
      if (rows.empty()) continue;
      const int last = rows.rbegin()->first;
      // Every whole line down to the last printed row, and the raised and
      // lowered rows between them that hold something.
      for (int r = 0; r <= last; ++r) {
        const auto it = rows.find(r);
        if (it != rows.end())
          out << text_line(it->second);
        else if (r % doc.steps == 0)
          out << '\n';
      }
    }
    out.flush();
    if (!out) why = "write error";
    return static_cast<bool>(out);
  }
};

}  // namespace

std::unique_ptr<Renderer> make_less_renderer() { return std::make_unique<LessRenderer>(); }

}  // namespace tavix::view
