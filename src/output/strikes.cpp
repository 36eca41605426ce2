// strikes.cpp -- print lines struck without the general passes: a plain line
// (blanks and printing characters only) and a simple line (one row whose
// control functions only switch bold, double strike, underline and
// cross-out).  For such lines the head never goes back, so the passes of the
// printer driver come down to one pass per strike; these write what the
// passes would write, in large pieces, and leave the driver's state as the
// passes would leave it.  printout calls them first.
#include <bit>
#include <cstdio>
#include <cstring>

#include "driver/engine.h"
#include "output/output.h"
#include "platform/bytes.h"

namespace {

char tf(tavix::Engine& e) { return static_cast<char>(e.printer.tfval()); }
char cf(tavix::Engine& e) { return static_cast<char>(e.commands.cfval()); }

// Output gathered for a print line, written through cwrite in large pieces.
class Gather {
 public:
  explicit Gather(Printer& p) : p_(p) {}
  void put(char c) {
    if (n_ == sizeof buf_) flush();
    buf_[n_++] = c;
  }
  void put(const char* s, size_t k) {
    while (k > 0) {
      if (n_ == sizeof buf_) flush();
      const size_t m = k < sizeof buf_ - n_ ? k : sizeof buf_ - n_;
      std::memcpy(buf_ + n_, s, m);
      n_ += m;
      s += m;
      k -= m;
    }
  }
  // k blanks.
  void blanks(size_t k) {
    while (k > 0) {
      if (n_ == sizeof buf_) flush();
      const size_t m = k < sizeof buf_ - n_ ? k : sizeof buf_ - n_;
      std::memset(buf_ + n_, ' ', m);
      n_ += m;
      k -= m;
    }
  }
  void flush() {
    p_.cwrite(buf_, n_);
    n_ = 0;
  }

 private:
  Printer& p_;
  char buf_[2048];
  size_t n_ = 0;
};

}  // namespace

// The line number of a numbered line, printed after its baseline row.
void Printer::line_number() {
  int16_t mod = LNMOD < 1 ? 1 : LNMOD;
  if (LN % mod != 0) return;
  int n = dotO + LNI;
  if (LN < 100) n++;
  if (LN < 10) n++;
  for (int i = 0; i < n; i++) out(' ');
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(LN));
  for (const char* p = digits; *p; p++) out(*p);
}

// The most common print line: blanks and printing characters only, one row,
// struck once, with neither underline nor cross-out in force.  Its passes
// come down to the text up to its last printing character, a carriage
// return, the line number and the carriage return of the final pass; this
// writes them at once and leaves the driver's state as the passes would.
// False, having done nothing, for any other line.  known: the line is known
// to hold blanks and printing characters only.
bool Printer::plain_line(bool numbers, bool known) {
  if (MCNT > 1 || UF != 0 || XF != 0 || UCOL != -1 || XCOL != -1 || DPOS != -1) return false;
  const char t = tf(e_), f = cf(e_);
  const int len = static_cast<int>(strnlen(OUTBUF2, LINESIZE));
  if (len == LINESIZE) return false;
  int k = known ? len : 0;
  for (; k + 8 <= len; k += 8) {
    const uint64_t x = bytes::load8(OUTBUF2 + k);
    if (bytes::below(x, 32) | bytes::equal(x, static_cast<unsigned char>(t)) |
        bytes::equal(x, static_cast<unsigned char>(f)))
      return false;
  }
  for (; k < len; k++) {
    const char c = OUTBUF2[k];
    if (static_cast<unsigned char>(c) < 32 || c == t || c == f) return false;
  }
  int last = len - 1;
  while (last >= 0 && OUTBUF2[last] == ' ') last--;
  if (last >= 0) {
    // The unpaddable-space character prints as a blank.
    const char sc = static_cast<char>(SCVAL[0]);
    if (static_cast<unsigned char>(sc) > 32 &&
        std::memchr(OUTBUF2, sc, static_cast<size_t>(last) + 1) != nullptr) {
      char row[LINESIZE];
      for (int i = 0; i <= last; i++) row[i] = OUTBUF2[i] == sc ? ' ' : OUTBUF2[i];
      cwrite(row, static_cast<size_t>(last) + 1);
    } else {
      cwrite(OUTBUF2, static_cast<size_t>(last) + 1);
    }
    out('\r');
  }
  if (numbers) line_number();
  out('\r');
  // What the passes leave: every character struck out of the line, the scan
  // of the final pass at the line's end, the head back at column 0.
  std::memset(OUTBUF2, ' ', static_cast<size_t>(len));
  BLKCNT = 0;
  FIRST = 0;
  OCNT = MCNT;
  CP = static_cast<int16_t>(len);
  PP = 0;
  return true;
}

// A print line of one row whose control functions only switch bold, double
// strike, underline and cross-out (none of them redefined by .ou), with no
// translation flag and no control byte.  The head never has to go back, so
// every strike of the row is one pass: the first prints every character, a
// later one those that bold and double strike ask for again, each followed
// by the cross-out and underline rows of what it marked.  This writes what
// those passes write and leaves the driver's state as they would.  False,
// having done nothing, for any other line.
bool Printer::simple_line(bool numbers) {
  if (UCOL != -1 || XCOL != -1 || DPOS != -1) return false;
  const char t = tf(e_), f = cf(e_);
  const int len = static_cast<int>(strnlen(OUTBUF2, LINESIZE));
  if (len == LINESIZE) return false;
  const char sc = static_cast<char>(SCVAL[0]);

  // The first strike prints every character: its pass is the line without
  // its control functions, up to the last printing character, and its marks
  // go straight into XBUF and UBUF (blank while no column is marked; a line
  // found not to be simple after all blanks them again).  The characters
  // struck again are kept with their column and number of strikes (as MCNT
  // there asks), as runs of neighbouring printing characters with the same
  // strikes and marks (first holds them: its index is the column); a later
  // strike marks the columns of what it prints.
  struct Again {
    int16_t col, len;
    int16_t strikes;
    bool under, cross;
  };
  Again again[LINESIZE];
  int16_t pos[LINESIZE];    // where the printing characters are in OUTBUF2
  int16_t eights[LINESIZE];  // where eight of them (or blanks) are at once
  char first[LINESIZE];
  int n = 0, ne = 0, na = 0, k = 0, end = 0;
  const bool sc_prints = static_cast<unsigned char>(sc) > 32;
  bool printed = false;  // the line has a printing character
  int ucol = -1, xcol = -1;
  int16_t m = MCNT, uf = UF, xf = XF;
  int16_t most = 1;
  int col = 0;
  auto not_simple = [&] {
    if (ucol > -1 || xcol > -1) initxu();
    return false;
  };
  // The printing character at column at is struck as often as m asks.
  auto again_at = [&](int at) {
    const int16_t times = strikes_of(m);
    if (na > 0) {
      Again& a = again[na - 1];
      if (a.col + a.len == at && a.strikes == times && a.under == (uf != 0) &&
          a.cross == (xf != 0)) {
        a.len = static_cast<int16_t>(a.len + 1);
        return;
      }
    }
    again[na++] = {static_cast<int16_t>(at), 1, times, uf != 0, xf != 0};
    if (times > most) most = times;
  };
  for (int i = 0; i < len; i++) {
    if (bytes::LOW_BYTE_FIRST && i + 8 <= len) {
      // Eight blanks and printing characters are taken at once, their
      // printing characters marked for cross-out and underline as the modes
      // say and kept for the later strikes that bold and double strike ask
      // for.
      const uint64_t x = bytes::load8(OUTBUF2 + i);
      const uint64_t m8 = bytes::below(x, 32) | bytes::equal(x, static_cast<unsigned char>(t)) |
                          bytes::equal(x, static_cast<unsigned char>(f)) |
                          (sc_prints ? bytes::equal(x, static_cast<unsigned char>(sc)) : 0);
      if (m8 == 0) {
        bytes::store8(first + k, x);
        const uint64_t printing = ~bytes::zeros(x ^ (bytes::ONES * ' ')) & bytes::HIGHS;
        if (printing != 0) {
          end = k + (63 - std::countl_zero(printing)) / 8 + 1;
          printed = true;
          if (uf != 0 || xf != 0 || m > 1) {
            for (uint64_t pm = printing; pm != 0; pm &= pm - 1) {
              const int at = col + std::countr_zero(pm) / 8;
              if (xf != 0) XBUF[at] = '-', xcol = at;
              if (uf != 0) UBUF[at] = '_', ucol = at;
              if (m > 1) again_at(at);
            }
          }
        }
        eights[ne++] = static_cast<int16_t>(i);
        k += 8;
        col += 8;
        i += 7;
        continue;
      }
      // The blanks and printing characters before the first byte that needs
      // a look (the lowest marked one is always a true one) are taken at
      // once as well.
      const int before = std::countr_zero(m8) / 8;
      if (before > 0) {
        bytes::store8(first + k, x);
        for (int b = 0; b < before; b++) {
          if (OUTBUF2[i + b] != ' ') {
            end = k + b + 1;
            pos[n++] = static_cast<int16_t>(i + b);
            printed = true;
            if (xf != 0) XBUF[col + b] = '-', xcol = col + b;
            if (uf != 0) UBUF[col + b] = '_', ucol = col + b;
            if (m > 1) again_at(col + b);
          }
        }
        k += before;
        col += before;
        i += before - 1;
        continue;
      }
    }
    const char c = OUTBUF2[i];
    if (c == t) return not_simple();
    if (c == f) {
      const char d = OUTBUF2[i + 1];
      if (!set_mode(d, m, uf, xf)) return not_simple();
      if (CPTR[d - 32] != nullptr) return not_simple();
      i++;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32) return not_simple();
    if (u == 32) {
      first[k++] = ' ';
    } else {
      first[k++] = c == sc ? ' ' : c;
      end = k;
      pos[n++] = static_cast<int16_t>(i);
      printed = true;
      if (xf != 0) XBUF[col] = '-', xcol = col;
      if (uf != 0) UBUF[col] = '_', ucol = col;
      if (m > 1) again_at(col);
    }
    col++;
  }

  // The strikes, each a pass followed by the rows of the marks it made,
  // gathered and written in large pieces.
  Gather g(*this);
  auto marks = [this, &g](int xc, int uc) {
    if (xc > -1) {
      g.put(XBUF, static_cast<size_t>(xc) + 1);
      g.put('\r');
    }
    if (uc > -1) {
      g.put(UBUF, static_cast<size_t>(uc) + 1);
      g.put('\r');
    }
    if (xc > -1 || uc > -1) initxu();
  };
  if (printed) {
    g.put(first, static_cast<size_t>(end));
    g.put('\r');
    marks(xcol, ucol);
  }
  for (int strike = 2; strike <= most; strike++) {
    int pp = 0;
    ucol = xcol = -1;
    for (int i = 0; i < na; i++) {
      const Again& a = again[i];
      if (a.strikes < strike) continue;
      if (pp < a.col) {
        g.blanks(static_cast<size_t>(a.col - pp));
        pp = a.col;
      }
      g.put(first + a.col, static_cast<size_t>(a.len));
      pp = a.col + a.len;
      if (a.cross) std::memset(XBUF + a.col, '-', static_cast<size_t>(a.len)), xcol = pp - 1;
      if (a.under) std::memset(UBUF + a.col, '_', static_cast<size_t>(a.len)), ucol = pp - 1;
    }
    g.put('\r');
    marks(xcol, ucol);
  }
  g.flush();
  if (numbers) line_number();
  out('\r');  // the final pass, which prints nothing

  // What the passes leave: the characters struck out of the line, the modes
  // the line switched, the scan of the final pass at the line's end.
  for (int i = 0; i < ne; i++) bytes::store8(OUTBUF2 + eights[i], bytes::ONES * ' ');
  for (int i = 0; i < n; i++) OUTBUF2[pos[i]] = ' ';
  OCNT = MCNT;
  MCNT = m;
  UF = uf;
  XF = xf;
  BLKCNT = 0;
  FIRST = 0;
  CP = static_cast<int16_t>(col);
  PP = 0;
  return true;
}

