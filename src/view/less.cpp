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
  for (std::size_t i = 0; i < look.overs; ++i) {
    line += '\b';
    append_utf8(line, look.over[i]);
  }
  if (look.crossout) line += "\b-";
}

// A row as one text line.  Pica cells keep their columns where they can, and
// the blanks before them; condensed cells take one column each, with the
// condensed blanks between them, pushing what follows to the right.
void text_line(std::string& line, const Row& row) {
  int column = 0;
  int next_x = 0;   // where the head stood after the last cell
  for_each_cell(row, [&](const Cell& cell) {
    const int x = cell.x();
    const int width = cell_width(cell);
    const int gap = std::max(0, x - next_x);
    const int want = width == kCondensedDots
                         ? column + (gap + kCondensedDots / 2) / kCondensedDots
                         : std::max(column + gap / kPicaDots, x / kPicaDots);
    line.append(static_cast<std::size_t>(want - column), ' ');
    const Strike& first = cell.strikes.front();
    if (cell.strikes.size() == 1 && first.count == 1 && (first.modes & ~kCondensed) == 0)
      append_utf8(line, first.ch);   // a plain character
    else
      put_cell(line, look_of(cell));
    column = want + 1;
    next_x = x + width;
  });
  line += '\n';
}

class LessRenderer final : public Renderer {
 public:
  explicit LessRenderer(Output& out) : out_(out) {}
  void begin(const std::string&) override {}
  // Every whole line down to the last printed row: the rows within it that
  // hold something, or a blank line where none does.
  void page(const Page& page) override {
    if (pages_++ > 0) out_.put('\f');
    int line = 0;
    for (const Row& row : page.rows) {
      const int of = row.grid / page.steps;
      for (; line < of; ++line) out_.put('\n');
      text_.clear();
      text_line(text_, row);
      out_.write(text_);
      line = of + 1;
    }
  }
  void end() override { out_.flush(); }
  std::string failure() const override { return out_.failed() ? out_.why() : ""; }

 private:
  Output& out_;
  std::size_t pages_ = 0;
  std::string text_;
};

}  // namespace

std::unique_ptr<Renderer> make_less_renderer(Output& out) {
  return std::make_unique<LessRenderer>(out);
}

}  // namespace tavix::view
