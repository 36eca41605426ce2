// paper.cpp -- the virtual line printer: head, paper motion, the rows every
// strike lands in, and where one sheet ends and the next begins.
#include <algorithm>
#include <numeric>
#include <utility>

#include "view/view.h"

namespace tavix::view {
namespace {

// A row is settled again whenever it has grown this much since it was last
// settled: a cell struck over and over then costs no more memory than its
// different strikes.
constexpr std::size_t kSettleSlack = 4096;

}  // namespace

Paper::Paper(PaperSize size, int steps, SheetSink sink)
    : size_(size), fixed_steps_(steps), sink_(std::move(sink)), length_(size.length_units()) {
  page_.columns = size.columns;
}

int Paper::steps() const { return fixed_steps_ > 0 ? fixed_steps_ : kLineUnits / feed_gcd_; }

void Paper::note_feed(int units) {
  feed_gcd_ = std::gcd(feed_gcd_, units);
  current_ = -1;
}

Row& Paper::row() {
  if (current_ >= 0) return page_.rows[static_cast<std::size_t>(current_)];
  const auto at = static_cast<std::size_t>(y_);
  if (row_at_.size() <= at) row_at_.resize(at + 1, 0);
  if (row_at_[at] == 0) {
    Row r;
    if (!spare_.empty()) {
      r = std::move(spare_.back());
      spare_.pop_back();
    }
    r.strikes.clear();
    r.kept = 0;
    r.y = y_;
    r.first = offset_;
    page_.rows.push_back(std::move(r));
    row_at_[at] = static_cast<int>(page_.rows.size());
  }
  current_ = row_at_[at] - 1;
  return page_.rows[static_cast<std::size_t>(current_)];
}

void Paper::feed(int units) {
  note_feed(units);
  y_ += units;
  fit_to_length();
}

void Paper::reverse_feed(int units) {
  note_feed(units);
  y_ = std::max(0, y_ - units);
}

// Past the bottom of the sheet: wait for a form feed while the stream may
// end its pages with them, else go on at the top of the next sheet.
void Paper::fit_to_length() {
  if (!form_length_set_ && form_feeds_ != FormFeeds::no) {
    const int wait = form_feeds_ == FormFeeds::unknown ? kWaitLines : kMaxLines;
    const int limit = std::max(length_, wait * kLineUnits);
    if (y_ < limit) return;
    if (form_feeds_ == FormFeeds::yes) {
      while (y_ >= limit) cut(limit);
      return;
    }
    form_feeds_ = FormFeeds::no;   // it fed this far without one
  }
  while (y_ >= length_) cut(length_);
}

void Paper::form_feed() {
  x_ = 0;
  current_ = -1;
  if (form_feeds_ == FormFeeds::unknown && y_ >= length_ && y_ % length_ == 0) {
    // Line feeds have carried the paper exactly to the top of a later sheet:
    // sheets of the given length, and a form feed there (tavix -F between
    // documents), as on continuous paper.
    form_feeds_ = FormFeeds::no;
    fit_to_length();
  }
  if (!form_length_set_ && form_feeds_ != FormFeeds::no) {
    // The page ends here: its sheet is as long as the page or the sheet,
    // whichever is more, in whole lines.
    int bottom = y_;   // the paper fed this far, and every row printed
    for (const Row& r : page_.rows) bottom = std::max(bottom, r.y + kLineUnits);
    if (bottom > 0) form_feeds_ = FormFeeds::yes;
    const int page = (bottom + kLineUnits - 1) / kLineUnits * kLineUnits;
    hand_on(page_, std::max(length_, page));
  } else {
    hand_on(page_, length_);
  }
  y_ = 0;
}

void Paper::set_form_length(int units) {
  form_length_set_ = true;
  length_ = units;
  fit_to_length();
}

// The rows above `units` become a sheet; those below go on the next sheet.
void Paper::cut(int units) {
  for (const Row& r : page_.rows) row_at_[static_cast<std::size_t>(r.y)] = 0;
  std::vector<Row> below;
  for (Row& r : page_.rows) {
    if (r.y < units) continue;
    below.push_back(std::move(r));
    below.back().y -= units;
  }
  std::erase_if(page_.rows, [&](const Row& r) { return r.y >= units; });
  hand_on(page_, units);
  page_.rows = std::move(below);
  for (std::size_t i = 0; i < page_.rows.size(); ++i) {
    const auto at = static_cast<std::size_t>(page_.rows[i].y);
    if (row_at_.size() <= at) row_at_.resize(at + 1, 0);
    row_at_[at] = static_cast<int>(i + 1);
  }
  y_ = std::max(0, y_ - units);
  current_ = -1;
}

// A finished sheet to the sink.  Blank sheets are held back until something
// is printed after them: blank sheets at the end of the stream are dropped.
void Paper::hand_on(Page& page, int length) {
  for (const Row& r : page.rows) row_at_[static_cast<std::size_t>(r.y)] = 0;
  current_ = -1;
  const std::size_t number = ++sheet_;
  if (page.rows.empty()) {
    if (stopped_) return;
    if (blank_held_.empty() || blank_held_.back().first != length)
      blank_held_.emplace_back(length, 0);
    ++blank_held_.back().second;
    ++blank_count_;
    return;
  }
  if (stopped_) {
    page.rows.clear();
    return;
  }
  std::size_t blank_number = number - blank_count_;
  for (const auto& [blank_length, count] : blank_held_) {
    for (std::size_t i = 0; i < count && !stopped_; ++i) {
      Page blank;
      blank.number = blank_number++;
      blank.length = blank_length;
      blank.columns = size_.columns;
      blank.steps = steps();
      if (!sink_(blank)) stopped_ = true;
    }
  }
  blank_held_.clear();
  blank_count_ = 0;
  page.number = number;
  page.length = length;
  page.columns = size_.columns;
  settle(page, steps());
  if (!stopped_ && !sink_(page)) stopped_ = true;
  handed_ = true;
  for (Row& r : page.rows) spare_.push_back(std::move(r));
  page.rows.clear();
}

void Paper::finish() {
  if (!page_.rows.empty()) {
    if (!form_length_set_ && form_feeds_ == FormFeeds::unknown) {
      // No form feed came: a stream of sheets of the given length.
      form_feeds_ = FormFeeds::no;
      int bottom = y_;
      for (const Row& r : page_.rows) bottom = std::max(bottom, r.y);
      while (bottom >= length_) {
        cut(length_);
        bottom -= length_;
      }
    }
    if (form_feeds_ == FormFeeds::yes && !form_length_set_)
      form_feed();
    else
      hand_on(page_, length_);
  }
  if (!handed_ && !stopped_) {
    Page blank;
    blank.length = blank_held_.empty() ? length_ : blank_held_.front().first;
    blank.columns = size_.columns;
    blank.steps = steps();
    sink_(blank);
  }
  blank_held_.clear();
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
  if (ch != U' ' || (modes_ & kUnderline)) {
    Row& r = current_ >= 0 ? page_.rows[static_cast<std::size_t>(current_)] : row();
    auto& s = r.strikes;
    if (!s.empty() && s.back().x == x_ && s.back().ch == ch && s.back().modes == modes_) {
      if (s.back().count < kMaxCount) ++s.back().count;
    } else {
      s.push_back(Strike{ch, static_cast<std::uint16_t>(x_), modes_, 1});
      if (s.size() >= 2 * r.kept + kSettleSlack) settle_row(r);
    }
  }
  x_ += pitch();
  return fits;
}

std::size_t Paper::strike_run(std::span<const unsigned char> text) {
  const int p = pitch();
  const int room = (size_.width_dots() - x_) / p;
  const std::size_t n = room > 0 ? std::min(text.size(), static_cast<std::size_t>(room)) : 0;
  const bool blanks_strike = (modes_ & kUnderline) != 0;
  for (std::size_t i = 0; i < n; ++i, x_ += p) {
    const unsigned char b = text[i];
    if (b < 32 || b >= 127) return i;
    if (b == ' ' && !blanks_strike) continue;
    Row& r = current_ >= 0 ? page_.rows[static_cast<std::size_t>(current_)] : row();
    auto& s = r.strikes;
    if (!s.empty() && s.back().x == x_ && s.back().ch == b && s.back().modes == modes_) {
      if (s.back().count < kMaxCount) ++s.back().count;
      continue;
    }
    s.push_back(Strike{b, static_cast<std::uint16_t>(x_), modes_, 1});
    if (s.size() >= 2 * r.kept + kSettleSlack) settle_row(r);
  }
  return n;
}

void Paper::set_mode(Mode m, bool on) {
  modes_ = on ? static_cast<std::uint8_t>(modes_ | m)
              : static_cast<std::uint8_t>(modes_ & ~m);
}

void Paper::reset() {
  modes_ = 0;
  spacing_ = kLineUnits;
}

}  // namespace tavix::view
