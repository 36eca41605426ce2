// adjust.cpp -- the adjust mode: .ad, and spread, which pads a filled line
// to the right margin as the mode says.
#include <array>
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

// x / g for the small counts of spread (x and g below 256 give the exact
// quotient by a multiplication), else by division.
int quotient(int x, int g) {
  static constexpr auto reciprocals = [] {
    std::array<uint32_t, 256> r{};
    for (uint32_t d = 1; d < 256; ++d) r[d] = 65536 / d + 1;
    return r;
  }();
  if (x >= 0 && x < 256 && g > 0 && g < 256)
    return static_cast<int>((static_cast<uint32_t>(x) * reciprocals[static_cast<size_t>(g)]) >> 16);
  return x / g;
}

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
    // remain; what no gap takes goes in front.  The line is laid out into out
    // from the right as its blanks are met; once nothing is left to share, the
    // rest of the line stays where it is.  Invariant: dst - src == left.
    char out[LINESIZE];
    int left = blanks;
    int src = i + 1;  // s[0, src) not yet laid out
    int dst = j + 1;  // out[dst, j + 1) laid out
    // The blank at `at` (below src) and the piece after it; true once nothing
    // is left.  Pieces and blanks of up to eight bytes are stored as eight
    // bytes ending where they end: what lands before them in out is written
    // over later or never copied.
    auto gap = [&](int at) {
      const int run = src - at - 1;
      if (run <= 8 && src >= 8 && dst >= 8)
        bytes::store8(out + dst - 8, bytes::load8(s + src - 8));
      else
        memcpy(out + dst - run, s + at + 1, static_cast<size_t>(run));
      dst -= run;
      int k = 0;
      if (left > 0 && g > 0) {
        k = DIR == 0 ? quotient(left - 1, g) + 1 : quotient(left, g);
        if (k > left) k = left;
        left -= k;
        --g;
      }
      const int b = k + 1;
      if (b <= 8 && dst >= 8)
        bytes::store8(out + dst - 8, bytes::ONES * ' ');
      else
        memset(out + dst - b, ' ', static_cast<size_t>(b));
      dst -= b;
      src = at;
      return left == 0;
    };
    bool done = false;
    int q = i;
    if constexpr (bytes::LOW_BYTE_FIRST) {
      const int blocks = (i + 1) & ~7;  // s[0, blocks) is looked at in eights
      for (; q >= blocks && !done; --q)
        if (s[q] == ' ') done = gap(q);
      for (int p = blocks - 8; p >= 0 && !done; p -= 8) {
        uint64_t m = bytes::zeros(bytes::load8(s + p) ^ (bytes::ONES * ' '));
        while (m != 0 && !done) {
          const int bit = 63 - std::countl_zero(m);
          done = gap(p + bit / 8);
          m ^= uint64_t{1} << bit;
        }
      }
    } else {
      for (; q >= 0 && !done; --q)
        if (s[q] == ' ') done = gap(q);
    }
    if (done) {
      // s[0, src) is in place already.
      memcpy(s + dst, out + dst, static_cast<size_t>(j + 1 - dst));
    } else {
      memset(out, ' ', static_cast<size_t>(left));
      memcpy(out + left, s, static_cast<size_t>(src));
      memcpy(s, out, static_cast<size_t>(j + 1));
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
