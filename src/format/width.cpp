// width.cpp -- strln4: the printed width of a string of output text and how
// far it reaches above and below its baseline.
//
// Output text is written in the control-function notation: CFVAL (default
// '^') followed by a code letter, and TFVAL (default '~') in front of a
// translated character.  The width is the column reached after the string, or
// the furthest column, whichever the codes leave; a string whose codes do not
// add up (an unbalanced raise, a backspace at column 0, a restore that leaves
// the text short, an unknown code) is reported and measured by its byte length.
#include <cstdio>
#include <cstring>

#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

// Number of characters the page number takes in the given format.  The
// unpadded form is produced in a small buffer and the padding width added
// arithmetically, so that no format width can overrun the buffer.
int64_t pagenum_width(int64_t pagenum, int16_t fmt, int16_t fmtwidth) {
  char buf[LINESIZE];
  int16_t k = itoC(pagenum, buf, fmt, 0);
  if (fmtwidth > LINESIZE - 1) fmtwidth = LINESIZE - 1;  // as itoC pads at most
  return k >= fmtwidth ? k : fmtwidth;
}

}  // namespace

// Printed width of s.  Its extent above and below the baseline goes to WTOP and
// WBOT for a word (inword 1, which must hold no blank), else to LTOP and LBOT.
// A "#" counts as the page number in format fmt/fmtwidth, or one column when
// pagenum is negative.
int16_t Filler::strln4(const char* s, int inword, int64_t pagenum, int16_t fmt, int16_t fmtwidth) {
  const char tf = static_cast<char>(e_.printer.tfval());
  const char cf = static_cast<char>(e_.commands.cfval());
  // Columns and levels are 16-bit counts: a string of many page numbers in a
  // wide format runs the column past 32767, and it then wraps below the
  // furthest column and the string is malformed.
  int16_t c = 0, m = 0, v = 0, top = 0, bottom = 0;
  int16_t saved[3] = {-255, -255, -255};
  bool bad = false;

  // Most strings are plain printing characters (and blanks, outside a word),
  // one column each, with no motion: their width is their length.
  {
    const char* p = s;
    for (;; ++p) {
      const unsigned char u = static_cast<unsigned char>(*p);
      if (u <= 32) {
        if (u == 0 || inword != 0 || u != 32) break;
      } else if (*p == '#' || *p == tf || *p == cf) {
        break;
      }
    }
    if (*p == '\0' && p - s < 32768) {
      if (inword != 0)
        WTOP = WBOT = 0;
      else
        LTOP = LBOT = 0;
      return static_cast<int16_t>(p - s);
    }
  }

  for (const char* p = s; *p != '\0' && !bad; ++p) {
    char x = *p;
    if (x == '#') {
      c = static_cast<int16_t>(c + (pagenum >= 0 ? pagenum_width(pagenum, fmt, fmtwidth) : 1));
    } else if (x != tf && x != cf) {
      // Blanks and control characters (1..32) break a word.  Bytes 128 to 255
      // are printable characters of one column, in words as in lines.
      unsigned char u = static_cast<unsigned char>(x);
      if (inword != 0 && u <= 32)
        bad = true;
      else
        c = static_cast<int16_t>(c + 1);
    } else if (x == tf) {
      // The flag has no width; the character it translates is measured when
      // the scan reaches it.
      if (class_(e_, p[1]) != 1) bad = true;
    } else {
      char y = *++p;
      if (y == tf) {
        bad = true;
        break;
      }
      const CtlLetter l = ctl_letter(y);
      switch (l.fn) {
        case CtlFn::mark: saved[l.slot] = c; break;
        case CtlFn::back_to: if (m < c) m = c; c = saved[l.slot]; break;
        case CtlFn::up: v = static_cast<int16_t>(v - 1); if (v < top) top = v; break;
        case CtlFn::down: v = static_cast<int16_t>(v + 1); if (v > bottom) bottom = v; break;
        case CtlFn::strikes:
        case CtlFn::under_on: case CtlFn::under_off:
        case CtlFn::cross_on: case CtlFn::cross_off:
          break;
        case CtlFn::back:
          if (m < c) m = c;
          if (c == 0) bad = true; else c = static_cast<int16_t>(c - 1);
          break;
        case CtlFn::other:
          if (y < 32 || !e_.printer.has_control_code(y)) bad = true;
          break;
      }
      if (y == '\0') break;  // the terminator came with the code character
    }
  }

  if (!bad && v != 0) bad = true;
  if (!bad) {
    if (inword != 0) {
      WTOP = top;
      WBOT = bottom;
    } else {
      LTOP = top;
      LBOT = bottom;
    }
    if (c < m) bad = true;
  }
  if (bad) {
    e_.run.message("STRLN4:<%s> is illegally formed\n", s);
    return static_cast<int16_t>(strlen(s));
  }
  return c;
}
