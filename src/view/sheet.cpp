// sheet.cpp -- a finished sheet put in order for the renderers: the strikes
// of each row by position, repeated strikes counted, rows on the grid.
#include <algorithm>

#include "view/view.h"

namespace tavix::view {
namespace {

bool by_x(const Strike& a, const Strike& b) { return a.x < b.x; }
bool by_y(const Row& a, const Row& b) { return a.y < b.y; }

}  // namespace

void settle_row(Row& row) {
  auto& s = row.strikes;
  // The strikes come in passes of the head, each from left to right: the row
  // is a few ordered runs, merged in turn (a stable sort where there are many).
  constexpr std::size_t kMaxRuns = 16;
  std::size_t ends[kMaxRuns];
  std::size_t runs = 0;
  bool one_each = true;   // one strike a cell: nothing to count
  for (std::size_t i = 1; i <= s.size() && runs < kMaxRuns; ++i) {
    if (i == s.size() || s[i].x < s[i - 1].x)
      ends[runs++] = i;
    else if (s[i].x == s[i - 1].x)
      one_each = false;
  }
  if (runs <= 1 && one_each) {
    row.kept = s.size();
    return;
  }
  if (runs == kMaxRuns && ends[runs - 1] != s.size()) {
    std::stable_sort(s.begin(), s.end(), by_x);
  } else {
    for (std::size_t k = 1; k < runs; ++k)
      std::inplace_merge(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(ends[k - 1]),
                         s.begin() + static_cast<std::ptrdiff_t>(ends[k]), by_x);
  }
  // Within each cell, a strike that repeats an earlier one is counted on it;
  // more than kMaxCellStrikes different strikes add no more ink.
  std::size_t out = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i;
    while (j < s.size() && s[j].x == s[i].x) ++j;
    const std::size_t cell = out;
    for (std::size_t k = i; k < j; ++k) {
      std::size_t m = cell;
      while (m < out && !(s[m].ch == s[k].ch && s[m].modes == s[k].modes)) ++m;
      if (m < out)
        s[m].count = static_cast<std::uint8_t>(std::min(kMaxCount, s[m].count + s[k].count));
      else if (out - cell < kMaxCellStrikes)
        s[out++] = s[k];
    }
    i = j;
  }
  s.resize(out);
  row.kept = out;
}

void settle(Page& page, int steps) {
  auto& rows = page.rows;
  if (!std::is_sorted(rows.begin(), rows.end(), by_y)) std::sort(rows.begin(), rows.end(), by_y);
  page.steps = steps;
  std::size_t out = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    // The nearest row of the grid, halves rounded down the page.
    r.grid = (2 * r.y * steps + kLineUnits) / (2 * kLineUnits);
    if (out > 0 && rows[out - 1].grid == r.grid) {
      // Rows that meet on the grid keep every strike, the upper row's first.
      rows[out - 1].first = std::min(rows[out - 1].first, r.first);
      auto& into = rows[out - 1].strikes;
      into.insert(into.end(), r.strikes.begin(), r.strikes.end());
      r.strikes.clear();
      continue;
    }
    if (out != i) std::swap(rows[out], r);
    ++out;
  }
  rows.resize(out);
  for (Row& r : rows) settle_row(r);
}

}  // namespace tavix::view
