// lineout.cpp -- the print line OUTBUF2: putout and blankb fill it, putline
// assembles a text line (indent, text, tab expansion), putlinout sends it to
// the current diversion or, shifted by the page offset, to the printer driver,
// and offset shifts a line to the right.
//
// OUTBUF2 holds at most LINESIZE - 1 (254) characters and its terminator.
// Whatever is appended or shifted beyond that is dropped: a print line that the
// indent, the page offset and the number field push past column 254 is clipped
// at the end of the buffer.
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/engine.h"
#include "output/output.h"
#include "platform/bytes.h"

// Appends c to the print line OUTBUF2.
void Printer::putout(char c) {
  // The unpaddable-space character is part of a word while filling and a
  // blank on paper; a line's closing newline ends the text in the print line.
  if (c == static_cast<char>(SCVAL[0])) c = ' ';
  if (c == '\n') c = 0;
  if (BPOS < 0) BPOS = 0;
  if (BPOS >= LINESIZE - 1) {  // full: the character is dropped
    OUTBUF2[LINESIZE - 1] = 0;
    return;
  }
  OUTBUF2[BPOS] = c;
  BPOS = static_cast<int16_t>(BPOS + 1);
  OUTBUF2[BPOS] = 0;
}

// Appends n blanks to the print line, or -n backspace codes when n is negative.
void Printer::blankb(int16_t n) {
  // Negative counts move left: backspace codes in the default notation.
  if (n >= 0) {
    for (int i = 0; i < n && BPOS < LINESIZE - 1; i++) putout(' ');
  } else {
    for (int i = 0; i < -static_cast<int>(n) && BPOS < LINESIZE - 1; i++) {
      putout('^');
      putout('H');
    }
  }
}

// Makes the print line of a text line (indent, text, tabs expanded) and sends
// it on, numbered.
void Printer::putline(const char* line) {
  const Filler& filler = e_.filler;
  map_text_line(line == filler.outbuf());
  // Whether the print line holds blanks and printing characters only: the
  // indent is blanks, and the text is looked at as it is copied.
  const int16_t ti = filler.tival();
  bool plain = BPOS == 0 && ti >= 0;
  const unsigned char tf = static_cast<unsigned char>(TFVAL[0]);
  const unsigned char cf = static_cast<unsigned char>(e_.commands.cfval());
  blankb(ti);
  // putout for every character of line: the line is copied in one piece,
  // then looked at eight bytes at a time for the few bytes that change
  // (control bytes, among them the newline, and the unpaddable space) or that
  // make the line other than plain (control bytes, tab and leader flags).
  if (BPOS < 0) BPOS = 0;
  const char sc = static_cast<char>(SCVAL[0]);
  int pos = BPOS;
  const int room = LINESIZE - 1 - pos;
  const int n = static_cast<int>(strnlen(line, static_cast<size_t>(room > 0 ? room : 0)));
  char* out = OUTBUF2 + pos;
  std::memcpy(out, line, static_cast<size_t>(n));
  const unsigned char su = static_cast<unsigned char>(sc);
  int k = 0;
  while (k < n) {
    int end = n;
    if (k + 8 <= n) {
      const uint64_t x = bytes::load8(line + k);
      // Once the line is known not to be plain only the bytes that change
      // are looked for.
      uint64_t m = plain ? bytes::below(x, 32) | bytes::equal(x, tf) | bytes::equal(x, cf)
                         : bytes::equal(x, '\n');
      if (sc != ' ') m |= bytes::equal(x, su);
      if (m == 0) {
        k += 8;
        continue;
      }
      end = k + 8;
    }
    for (; k < end; ++k) {
      char c = line[k];
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 32 || u == tf || u == cf) plain = false;
      if (c == sc) c = ' ';
      if (c == '\n') c = 0;
      out[k] = c;
    }
  }
  pos += n;
  OUTBUF2[pos] = 0;
  BPOS = static_cast<int16_t>(pos);
  putout(0);
  // Ruler columns and print-line columns coincide here: the indent is in the
  // line and the page offset is not yet.  A plain line has no tab, leader or
  // mark to expand.
  if (!plain) e_.commands.detab();
  send_line(1, plain);
}

// Sends the print line to the current diversion, or shifted by the page offset
// to the printer.
void Printer::putlinout(int numbered) { send_line(numbered, false); }

// putlinout; plain when the print line is known to hold blanks and printing
// characters only.
void Printer::send_line(int numbered, bool plain) {
  if (e_.diversions.diverting() != 0) {
    // Diverted lines get neither the page offset nor a number; they get both
    // when the diversion is read back as text.
    map_diverted();
    e_.diversions.divert(OUTBUF2);
    BPOS = 0;
    OUTBUF2[0] = 0;
    return;
  }
  offset(OUTBUF2, dotO);
  if (plain)
    printout_plain(numbered);
  else
    printout(numbered);
}

// Shifts the print line s right by n blanks.
void offset(char* s, int16_t n) {
  // s is a print-line buffer of LINESIZE bytes.  Characters shifted beyond
  // position LINESIZE - 2 fall off the end.
  if (n <= 0) return;
  int shift = n > LINESIZE - 1 ? LINESIZE - 1 : n;
  int len = static_cast<int>(strnlen(s, LINESIZE - 1));
  int keep = len;
  if (keep + shift > LINESIZE - 1) keep = LINESIZE - 1 - shift;
  std::memmove(s + shift, s, static_cast<size_t>(keep));
  std::memset(s, ' ', static_cast<size_t>(shift));
  s[shift + keep] = 0;
}

void Printer::set_numbering(int16_t val, char sign, const char* rest) {
  if (val == NOVALUE) {
    NUMBERING = 0;
    return;
  }
  NUMBERING = 1;
  set(&LN, val, sign, 1, 1, 135);
  e_.commands.setnxtval(&rest, &LNMOD, 1, 1, 135);
  e_.commands.setnxtval(&rest, &LNST, 1, 0, 135);
  e_.commands.setnxtval(&rest, &LNI, 0, 0, 135);
}

void Printer::set_page_offset(int16_t val, char sign) { set(&dotO, val, sign, 0, 0, 70); }

void Printer::replace_print_line(const char* s, size_t n) {
  if (n > LINESIZE - 1) n = LINESIZE - 1;
  std::memmove(OUTBUF2, s, n);
  OUTBUF2[n] = 0;
}

void Printer::chgenv(int16_t from, int16_t to) {
  PrintEnvironment& live = *this;
  if (from != -1) slots[static_cast<size_t>(from)] = live;
  if (to != -1) live = slots[static_cast<size_t>(to)];
}

void Printer::set_unpaddable_space() { setchar(e_, SCVAL, 1, 32, 32, 127); }
void Printer::set_translation_flag() { setchar(e_, TFVAL, 1, 126, 33, 127); }
