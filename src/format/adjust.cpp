// adjust.cpp -- the adjust mode: .ad, and spread, which pads a filled line
// to the right margin as the mode says.
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "platform/bytes.h"

namespace {

constexpr int LAST = LINESIZE - 1;  // index of the last byte of a line buffer

}  // namespace

// Pads the line s by n blanks as the adjust mode DOTJ says: between the words
// (alternating the side that gets the extra blanks), on both sides, or in front.
void Filler::spread(char* s, int16_t n, int16_t words) {
  if (n <= 0 || DOTJ == 0 || (words <= 1 && DOTJ == 1)) return;
  DIR = static_cast<int16_t>(1 - DIR);
  int g = words - 1;
  int i = static_cast<int>(strlen(s)) - 1;
  while (i >= 0 && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) s[i--] = '\0';
  // The padded line ends at the buffer's last character at the latest; the
  // blanks that would go further are not inserted.
  int j = i + n;
  if (j > LAST - 1) j = LAST - 1;
  int blanks = j - i;
  if (blanks <= 0) return;
  s[j + 1] = '\0';
  if (DOTJ == 1) {
    // From the right, each blank takes its share of what is left while gaps
    // remain; what no gap takes goes in front.  Of blanks = q * g + r, the
    // shares come out as q + 1 for r of the first g blanks from the right
    // (the rightmost r when DIR is 0, the leftmost r of them when it is 1)
    // and q for the others; the step after the last share ends the sharing.
    // The line is moved right in place, from its end: at each blank that
    // takes a share, the bytes after it up to the part already moved go
    // right by what is still to share, and the share's blanks fill the room
    // made; a blank that takes none moves with the bytes before it.
    const int q = blanks / g, r = blanks % g;
    const int big_from = DIR == 0 ? 0 : g - r;  // steps [big_from, big_to)
    const int big_to = DIR == 0 ? r : g;        //   take q + 1
    const int steps = q == 0 ? big_to : g;      // steps that share
    int step = 0;
    int shift = blanks;  // what is still to share
    int end = i + 1;     // s[end, i + 1) has moved
    // The blank at `at`; true once nothing is left.
    auto gap = [&](int at) {
      const int k = step >= big_from && step < big_to ? q + 1 : q;
      ++step;
      if (k > 0) {
        memmove(s + at + 1 + shift, s + at + 1, static_cast<size_t>(end - at - 1));
        memset(s + at + 1 + shift - k, ' ', static_cast<size_t>(k));
        shift -= k;
        end = at + 1;
      }
      return step == steps;
    };
    bool done = false;
    int p = i;
    if constexpr (bytes::LOW_BYTE_FIRST) {
      const int blocks = (i + 1) & ~7;  // s[0, blocks) is looked at in eights
      for (; p >= blocks && !done; --p)
        if (s[p] == ' ') done = gap(p);
      for (int c = blocks - 8; c >= 0 && !done; c -= 8) {
        uint64_t m = bytes::zeros(bytes::load8(s + c) ^ (bytes::ONES * ' '));
        while (m != 0 && !done) {
          const int bit = 63 - std::countl_zero(m);
          done = gap(c + bit / 8);
          m ^= uint64_t{1} << bit;
        }
      }
    } else {
      for (; p >= 0 && !done; --p)
        if (s[p] == ' ') done = gap(p);
    }
    if (!done) {
      // The blanks ran out: what is left goes in front.
      memmove(s + shift, s, static_cast<size_t>(end));
      memset(s, ' ', static_cast<size_t>(shift));
    }
    s[j + 1] = '\0';
  } else if (DOTJ == 3) {
    int h = blanks / 2;
    int front = blanks - h;
    memmove(s + front, s, static_cast<size_t>(i + 1));
    memset(s, ' ', static_cast<size_t>(front));
    memset(s + front + i + 1, ' ', static_cast<size_t>(h));
  } else if (DOTJ == 5) {
    memmove(s + blanks, s, static_cast<size_t>(i + 1));
    memset(s, ' ', static_cast<size_t>(blanks));
  }
}

// .ad [b|n|c|l|r]: turns justification on and sets the adjust mode.
void Filler::adjust() {
  ArgRec rec;
  e_.input.process(&rec);
  set_adjust(rec.count == 0 ? nullptr : rec.words[1]);
}

void Filler::set_adjust(const char* mode) {
  JUSTIFY = 1;
  if (mode == nullptr) return;
  switch (toupper(static_cast<unsigned char>(mode[0]))) {
    case 'B': case 'N': DOTJ = 1; break;
    case 'C': DOTJ = 3; break;
    case 'L': DOTJ = 0; break;
    case 'R': DOTJ = 5; break;
    default: break;
  }
}

// .bj: spreads the pending line to the right margin and breaks.
void Filler::spread_and_break() {
  if (!FILL) return;
  const int16_t rmval = e_.commands.rmval();
  int16_t n = static_cast<int16_t>(min(static_cast<int16_t>(rmval - TIVAL), 511) - OUTW + 1);
  spread(OUTBUF, n, OUTWRDS);
  Brk();
}

// The pending partial line at the end of a file: padded when it is centred
// or right-adjusted (its sentence gap counted as a blank to fill).
void Filler::pad_file_end() {
  if (FILL && JUSTIFY && DOTJ > 1) {
    const int16_t rmval = e_.commands.rmval();
    int16_t w = static_cast<int16_t>(min(static_cast<int16_t>(rmval - TIVAL), 511) - OUTW + 1);
    size_t len = std::strlen(OUTBUF);
    if (len >= 2 && OUTBUF[len - 2] == ' ') w = static_cast<int16_t>(w + 1);
    spread(OUTBUF, w, 1);
  }
}
