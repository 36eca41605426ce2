// look.cpp -- how a cell and a page read: the pieces every renderer shares.
#include <algorithm>

#include "view/view.h"

namespace tavix::view {
namespace {

// The strike a reader reads in the cell: the first letter, figure or sign;
// "-" and "_" only where nothing else was struck (a hyphen, an underscore).
const Strike* reading_strike(const Cell& cell) {
  for (char32_t pass : {U'\0', U'-', U'_'}) {
    for (const Strike& s : cell.strikes) {
      const bool mark = s.ch == U' ' || s.ch == U'-' || s.ch == U'_';
      if (pass == U'\0' ? !mark : s.ch == pass) return &s;
    }
  }
  return nullptr;
}

}  // namespace

Look look_of(const Cell& cell) {
  Look look;
  const Strike* reading = reading_strike(cell);
  if (reading) {
    look.ch = reading->ch;
    look.condensed = (reading->modes & kCondensed) != 0;
  }
  int same = 0;
  for (const Strike& s : cell.strikes) {
    if (s.modes & kUnderline) look.underline = true;
    if (s.ch == U' ') continue;
    if (s.ch == look.ch) {
      ++same;
      if (s.modes & (kEmphasized | kDoubleStrike)) look.bold = true;
    } else if (s.ch == U'_') {
      look.underline = true;
    } else if (s.ch == U'-') {
      look.crossout = true;
    } else if (std::find(look.over.begin(), look.over.end(), s.ch) == look.over.end()) {
      look.over.push_back(s.ch);
    }
  }
  if (same >= 2) look.bold = true;
  return look;
}

int cell_width(const Cell& cell) {
  return !cell.strikes.empty() && (cell.strikes.front().modes & kCondensed) ? kCondensedDots
                                                                              : kPicaDots;
}

std::map<int, Row> rows_in_steps(const Page& page, int steps) {
  std::map<int, Row> rows;
  for (const auto& [y, row] : page.rows) {
    // The nearest row of the grid, halves rounded down the page.
    const int index = (2 * y * steps + kLineUnits) / (2 * kLineUnits);
    Row& into = rows[index];
    for (const auto& [x, cell] : row) {
      auto& strikes = into[x].strikes;
      strikes.insert(strikes.end(), cell.strikes.begin(), cell.strikes.end());
    }
  }
  return rows;
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace tavix::view
