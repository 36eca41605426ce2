// paper.cpp -- the virtual line printer: head, paper motion and the cells
// every strike lands in.
#include "view/view.h"

#include <utility>

namespace tavix::view {

Paper::Paper(PaperSize size) : size_(size) {}

Page& Paper::page() {
  if (pages_.size() <= sheet_) pages_.resize(sheet_ + 1);
  return pages_[sheet_];
}

void Paper::line_feed() {
  y_ += spacing_;
  while (y_ >= size_.length_units()) {
    y_ -= size_.length_units();
    ++sheet_;
  }
}

void Paper::form_feed() {
  ++sheet_;
  y_ = 0;
  x_ = 0;
}

void Paper::backspace() {
  x_ = x_ >= pitch() ? x_ - pitch() : 0;
}

void Paper::tab() {
  const int stop = kTabColumns * pitch();
  const int next = (x_ / stop + 1) * stop;
  x_ = next + pitch() <= size_.width_dots() ? next : size_.width_dots();
}

bool Paper::strike(char32_t ch) {
  bool fits = true;
  if (x_ + pitch() > size_.width_dots()) {
    // A full line is printed and the paper fed: the rest goes on below.
    carriage_return();
    line_feed();
    fits = false;
  }
  if (ch != U' ' || (modes_ & kUnderline))
    page().rows[y_][x_].strikes.push_back(Strike{ch, modes_});
  x_ += pitch();
  return fits;
}

void Paper::set_mode(Mode m, bool on) {
  modes_ = on ? static_cast<std::uint8_t>(modes_ | m)
              : static_cast<std::uint8_t>(modes_ & ~m);
}

void Paper::reset() {
  modes_ = 0;
  spacing_ = kLineUnits;
}

bool Paper::sheet_printed() const {
  return sheet_ < pages_.size() && !pages_[sheet_].rows.empty();
}

std::vector<Page> Paper::take_pages() {
  while (!pages_.empty() && pages_.back().rows.empty()) pages_.pop_back();
  if (pages_.empty()) pages_.resize(1);
  return std::move(pages_);
}

}  // namespace tavix::view
