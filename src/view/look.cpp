// look.cpp -- how a cell reads: the pieces every renderer shares.
#include <algorithm>

#include "view/view.h"

namespace tavix::view {
namespace {

// The strike a reader reads in the cell: the first letter, figure or sign;
// "-" and "_" only where nothing else was struck (a hyphen, an underscore).
const Strike* reading_strike(const Cell& cell) {
  // The first pass takes anything but blank, hyphen and underscore; the next two look for those
  // marks in turn. "_" then "A" reads as "A", and "_" then "-" reads as "-".
  for (char32_t pass : {U'\0', U'-', U'_'}) {
    for (const Strike& s : cell.strikes) {
      const bool mark = s.ch == U' ' || s.ch == U'-' || s.ch == U'_';
      if (pass == U'\0' ? !mark : s.ch == pass) return &s;
    }
  }
  // Only blanks were struck, or nothing; look_of then keeps the default character of Look.
  return nullptr;
}

}  // namespace

Look look_of(const Cell& cell) {
  Look look;
  if (cell.strikes.size() == 1) {   // most cells: one character, perhaps struck again
    const Strike& s = cell.strikes.front();
    look.ch = s.ch;
    // A blank shows neither weight nor width, so only its underline counts.
    look.condensed = s.ch != U' ' && (s.modes & kCondensed) != 0;
    look.underline = (s.modes & kUnderline) != 0;
    look.bold = s.ch != U' ' && ((s.modes & (kEmphasized | kDoubleStrike)) || s.count >= 2);
    return look;
  }
  const Strike* reading = reading_strike(cell);
  if (reading) {
    look.ch = reading->ch;
    look.condensed = (reading->modes & kCondensed) != 0;
  }
  // Counts how often the character read was struck, over all its entries: two entries of one
  // strike each make 2, hence bold.
  int same = 0;
  for (const Strike& s : cell.strikes) {
    // Tested before blanks are passed over, so an underlined blank still underlines the cell.
    if (s.modes & kUnderline) look.underline = true;
    if (s.ch == U' ') continue;
    // This test comes first so that a hyphen or underscore read as the character itself is not
    // taken for a cross-out or underline too.
    if (s.ch == look.ch) {
      same += s.count;
      if (s.modes & (kEmphasized | kDoubleStrike)) look.bold = true;
    } else if (s.ch == U'_') {
      look.underline = true;
    } else if (s.ch == U'-') {
      look.crossout = true;
    } else if (std::find(look.over, look.over + look.overs, s.ch) == look.over + look.overs &&
               look.overs < kMaxCellStrikes) {
      // Each further character is listed once; those beyond kMaxCellStrikes are dropped.
      look.over[look.overs++] = s.ch;
    }
  }
  if (same >= 2) look.bold = true;
  return look;
}

int cell_width(const Cell& cell) {
  // The first strike alone sets the width, and a cell without strikes counts as pica.
  return !cell.strikes.empty() && (cell.strikes.front().modes & kCondensed) ? kCondensedDots
                                                                              : kPicaDots;
}

// For characters from 0x80 up; a lower one would come out as an overlong pair. U+2500 gives E2 94
// 80.
void append_utf8_long(std::string& out, char32_t ch) {
  if (ch < 0x800) {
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

// Copies well-formed sequences unchanged and puts U+FFFD for each byte that starts none, so the
// result is always valid UTF-8.
std::string valid_utf8(std::string_view name) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t n = name.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    std::size_t len = 0;
    char32_t ch = 0;
    if (b < 0x80) {
      len = 1;
      ch = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      ch = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      ch = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      ch = b & 0x07;
    }
    // A len of 0 marks a byte that cannot start a sequence. The bound is checked here, before the
    // loop reads any following byte.
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      ch = (ch << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if (ok && ((len == 3 && ch < 0x800) || (len == 4 && (ch < 0x10000 || ch > 0x10FFFF)) ||
               (ch >= 0xD800 && ch <= 0xDFFF)))
      ok = false;
    if (!ok) {
      append_utf8(out, U'\uFFFD');
      // Only one byte is passed over, so a good character after a broken start survives: E2 41
      // gives U+FFFD and "A".
      ++i;
      continue;
    }
    out.append(name.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace tavix::view
