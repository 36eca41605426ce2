// printer.cpp -- the printer driver.  A print line (OUTBUF2) becomes bytes for
// a printer that can return its carriage (13), feed a line (10) and print over
// what it has printed:
//   - every row of the line (raised rows first, then the baseline, then the
//     lowered rows) is printed in passes; a character that the head has
//     already passed in a pass (backspaces, column restores) waits for the
//     next pass;
//   - bold and double print strike a row three or two times (retype);
//   - underline and cross-out marks become a row of "_" / "-" printed over
//     the row after its passes;
//   - rows are reached with fractional line feeds, and the paper is moved to
//     each line (padv), never backwards.
// Every byte goes through cputc (runs of bytes through cwrite, stream.cpp).
//
// Bytes 128 to 255 in a print line are printable characters of one column
// throughout: they are counted by lbc like any other printable character (so
// a row's passes do not end before everything is printed) and printed as they
// are.  After the translation flag they have no translation (translations
// exist for the characters 32 to 127 only) and print as the flag and "?".
#include <bit>
#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"
#include "platform/bytes.h"

namespace {

char tf(tavix::Engine& e) { return static_cast<char>(e.printer.tfval()); }
char cf(tavix::Engine& e) { return static_cast<char>(e.commands.cfval()); }

// For the tests: with TAVIX_GENERAL_PASSES set in the environment (to
// anything but "" or "0") every print line of a run goes through the general
// passes, none through plain_line or simple_line, so that the tests can show
// that both give the same bytes (the fuzz target runs every document both
// ways).  Read when the run's printer is made.
bool general_passes_asked() {
  const char* v = std::getenv("TAVIX_GENERAL_PASSES");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace

Printer::Printer(tavix::Engine& e) : e_(e), stream(e), general(general_passes_asked()) {
  std::memset(UBUF, ' ', sizeof UBUF);
  std::memset(XBUF, ' ', sizeof XBUF);
}

// Writes blanks until the print head stands at the scan column.
void Printer::headto() {
  static constexpr char BLANKS[] = "                                ";
  while (CP - PP > 8) {
    const int n = CP - PP < 32 ? CP - PP : 32;
    cwrite(BLANKS, static_cast<size_t>(n));
    PP = static_cast<int16_t>(PP + n);
  }
  while (PP < CP) {
    out(' ');
    PP = static_cast<int16_t>(PP + 1);
  }
}

// Underline and cross-out marks of the character printed at column CP, made
// in the first pass of a strike only.
void Printer::mark() {
  if (FIRST == 0 || CP < 0 || CP >= LINESIZE) return;
  if (UF != 0) {
    UBUF[CP] = '_';
    UCOL = CP;
  }
  if (XF != 0) {
    XBUF[CP] = '-';
    XCOL = CP;
  }
}

// Empties DBUF without copying it back (used after the final pass).
void Printer::cleardbuf() {
  for (int k = 0; k <= DPOS && k < LINESIZE; k++) DBUF[k] = 0;
  DPOS = -1;
}

// Sends the code record of flag f and character c from table, or the flag and
// the character / "?" when there is none.
void Printer::sendcode(char f, char c, char* const* table) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) {
    out(f);
    out(c);
  } else if (u < 128 && table[u - 32] != nullptr) {
    outstr(table[u - 32]);
  } else {
    out(f);
    out('?');
  }
}

// The end of printout: the print line emptied, the positions restored, the
// line counted.
void Printer::finish_line(const LineMotion& m, int16_t bottom, bool numbers) {
  BPOS = 0;
  OUTBUF2[0] = 0;
  e_.paper.end_line_motion(m, bottom);
  if (numbers) LN = static_cast<int16_t>(LN + 1);
}

// Whether the print line holds a control byte, which the passes report
// ("weird character value") wherever they meet it.
bool Printer::has_control_byte() {
  const int len = static_cast<int>(strnlen(OUTBUF2, LINESIZE - 1));
  int i = 0;
  for (; i + 8 <= len; i += 8)
    if (bytes::below(bytes::load8(OUTBUF2 + i), 32) != 0) return true;
  for (; i < len; i++)
    if (static_cast<unsigned char>(OUTBUF2[i]) < 32) return true;
  return false;
}

// A line that --lint does not strike, since nothing is written: of its
// passes only what the rest of the run can see is done.  The paper goes down
// its rows to the bottom one, and the modes that its control functions switch
// carry over to the next line as the final pass would carry them.  The line
// holds no control byte, so the passes would have reported nothing.
void Printer::unstruck(int16_t top, int16_t bottom) {
  for (int r = top; r < bottom; r++) {
    e_.paper.row_feed();
  }
  const char t = tf(e_), f = cf(e_);
  const int len = static_cast<int>(strnlen(OUTBUF2, LINESIZE - 1));
  for (int i = 0; i < len; i++) {
    if (i + 8 <= len) {
      // Eight characters without a flag at once.
      const uint64_t x = bytes::load8(OUTBUF2 + i);
      if ((bytes::equal(x, static_cast<unsigned char>(t)) |
           bytes::equal(x, static_cast<unsigned char>(f))) == 0) {
        i += 7;
        continue;
      }
    }
    const char c = OUTBUF2[i];
    if (c != t && c != f) continue;
    const char d = OUTBUF2[++i];
    if (d == 0) break;
    // A translated character, or a control function that .ot defined: no
    // change of mode.
    if (c == t || (d >= 32 && CPTR[d - 32] != nullptr)) continue;
    set_mode(d, MCNT, UF, XF);
  }
}

// Class of an output-line character: 1 printing, 0 blank, 2 translation flag,
// -1 control flag, -2 line end or NUL, -3 tab, -5 byte 1, -4 other controls.
int16_t class_(tavix::Engine& e, char c) {
  if (c == tf(e)) return 2;
  if (c == cf(e)) return -1;
  unsigned char u = static_cast<unsigned char>(c);
  if (u > 32) return 1;
  if (u == 32) return 0;
  if (u == 10 || u == 13 || u == 0) return -2;
  if (u == 9) return -3;
  if (u == 1) return -5;
  return -4;
}

// Prints the line in OUTBUF2: moves the paper to it, strikes each of its rows
// of half-line levels in as many passes as needed (with the line number when
// numbered), and leaves the paper on its bottom row.
void Printer::printout(int numbered) { print_line(numbered, false); }

// printout for a print line known to hold blanks and printing characters only.
void Printer::printout_plain(int numbered) { print_line(numbered, true); }

// printout; plain when the line is known to hold no control function, flag or
// control byte, so that nothing of it needs looking for.
void Printer::print_line(int numbered, bool plain) {
  if (general) plain = false;
  count_output();
  map_printed();
  const LineMotion m = e_.paper.start_line_motion();
  const bool numbers = numbered == 1 && NUMBERING != 0;

  int16_t g = m.lead;

  int16_t top = 0, bottom = 0;
  if (!plain) excurs(e_, OUTBUF2, &top, &bottom);

  if (numbers) {
    int w = LNI + LNST + 3;
    if (LN > 999) w++;
    if (LN > 9999) w++;
    offset(OUTBUF2, static_cast<int16_t>(w));
  }

  if (top > g) g = top;
  e_.paper.move_to_line(m, g);

  if (e_.run.lint_mode() && (plain || !has_control_byte())) {
    if (!plain) unstruck(top, bottom);
    finish_line(m, bottom, numbers);
    return;
  }

  if (!general && top == 0 && bottom == 0 &&
      (plain_line(numbers, plain) || simple_line(numbers))) {
    finish_line(m, bottom, numbers);
    return;
  }

  for (int r = top; r <= bottom; r++) {
    const int16_t row = static_cast<int16_t>(r);
    OCNT = 0;
    do {
      OCNT = static_cast<int16_t>(OCNT + 1);
      flp(row, 0);
    } while (retype() == 1);
    if (r == 0 && numbers) line_number();
    if (r < bottom) {
      e_.paper.row_feed();
    }
  }

  OCNT = MCNT;
  flp(static_cast<int16_t>(bottom + 1), 1);
  // Nothing is struck again after the final pass.
  cleardbuf();
  finish_line(m, bottom, numbers);
}

// Prints one row of the line: passes until all its characters are struck, then
// the overstrike and underline lines of the row.
void Printer::flp(int16_t row, int final) {
  BLKCNT = lbc(e_, row, OUTBUF2);
  FIRST = 1;
  while (BLKCNT > 0 || final != 0) {
    const int16_t before = BLKCNT;
    prpass(row, final);
    out('\r');
    FIRST = 0;
    final = 0;
    // A pass that prints nothing leaves nothing that a further pass could
    // print (control functions sent in place of the level motions can make
    // the count and the pass disagree): the row is done.
    if (BLKCNT == before) break;
  }
  if (XCOL > -1) {
    for (int k = 0; k <= XCOL && k < LINESIZE; k++) out(XBUF[k]);
    out('\r');
  }
  if (UCOL > -1) {
    for (int k = 0; k <= UCOL && k < LINESIZE; k++) out(UBUF[k]);
    out('\r');
  }
  if (XCOL > -1 || UCOL > -1) initxu();
}

// Empties the overstrike and underline lines.
void Printer::initxu() {
  UCOL = -1;
  XCOL = -1;
  std::memset(UBUF, ' ', sizeof UBUF);
  std::memset(XBUF, ' ', sizeof XBUF);
}

// Number of printing characters of s that belong to row (or a level above it).
int16_t lbc(tavix::Engine& e, int16_t row, const char* s) {
  const char t = tf(e), f = cf(e);
  const int len = static_cast<int>(strnlen(s, LINESIZE));
  int count = 0;
  int level = 0;
  int i = 0;
  while (i < len) {
    if (i + 8 <= len) {
      // Eight characters without a flag or control function at once.
      const uint64_t x = bytes::load8(s + i);
      if ((bytes::equal(x, static_cast<unsigned char>(t)) |
           bytes::equal(x, static_cast<unsigned char>(f))) == 0) {
        if (level <= row) count += std::popcount(bytes::above(x, 32));
        i += 8;
        continue;
      }
    }
    const char c = s[i];
    if (c == t) {  // the flag takes no column; its character counts
      i++;
      continue;
    }
    if (c == f) {
      const char d = i + 1 < LINESIZE ? s[i + 1] : 0;
      if (d == 0) break;
      if (d == '+') level--;
      if (d == '-') level++;
      i += 2;
      continue;
    }
    if (static_cast<unsigned char>(c) > 32 && level <= row) count++;
    i++;
  }
  return static_cast<int16_t>(count);
}

int16_t strikes_of(int16_t mcnt) {
  if (mcnt <= 6) return mcnt;
  return mcnt % 2 == 0 ? 6 : 3;
}

// One pass over OUTBUF2 for row: prints each character that the head can reach
// going right and blanks it out; runs the control functions.  Only the final
// pass keeps the print modes the line switched.
void Printer::prpass(int16_t row, int final) {
  const int16_t saveXF = XF, saveUF = UF, saveMCNT = MCNT;
  PP = CP = BPOS = 0;
  int v = 0;
  int16_t cols[3] = {0, 0, 0};  // the columns remembered by ( [ {

  while (BPOS < LINESIZE - 1 && OUTBUF2[BPOS] != 0) {
    const char c = OUTBUF2[BPOS];
    switch (class_(e_, c)) {
      case -5:
      case -4:
      case -3:
      case -2:
        weird_character(e_, c);
        break;
      case 0: {
        // A run of blanks only moves the column (the blank is no flag here,
        // so neither is any blank after it).
        int b = BPOS + 1;
        while (b + 8 <= LINESIZE - 1 && bytes::load8(OUTBUF2 + b) == bytes::ONES * ' ') b += 8;
        while (b < LINESIZE - 1 && OUTBUF2[b] == ' ') b++;
        CP = static_cast<int16_t>(CP + (b - BPOS));
        BPOS = static_cast<int16_t>(b - 1);
        break;
      }
      case 1:
        if (PP > CP || v > row) {
          CP = static_cast<int16_t>(CP + 1);
          break;
        }
        headto();
        out(c == static_cast<char>(SCVAL[0]) ? ' ' : c);
        PP = static_cast<int16_t>(PP + 1);
        if (strikes_of(MCNT) > OCNT) {
          DBUF[BPOS] = c;
          if (BPOS > DPOS) DPOS = BPOS;
        }
        OUTBUF2[BPOS] = ' ';
        mark();
        BLKCNT = static_cast<int16_t>(BLKCNT - 1);
        CP = static_cast<int16_t>(CP + 1);
        break;
      case 2: {
        BPOS = static_cast<int16_t>(BPOS + 1);
        const char d = OUTBUF2[BPOS];
        if (d == 0) goto done;
        if (PP > CP || v > row || d == ' ') {
          CP = static_cast<int16_t>(CP + 1);
          break;
        }
        headto();
        trch(d);
        PP = static_cast<int16_t>(PP + 1);
        if (strikes_of(MCNT) > OCNT) {
          DBUF[BPOS] = d;
          DBUF[BPOS - 1] = c;
          if (BPOS > DPOS) DPOS = BPOS;
        }
        OUTBUF2[BPOS] = ' ';  // the flag stays, now followed by a blank
        mark();
        BLKCNT = static_cast<int16_t>(BLKCNT - 1);
        CP = static_cast<int16_t>(CP + 1);
        break;
      }
      case -1: {
        BPOS = static_cast<int16_t>(BPOS + 1);
        const char d = OUTBUF2[BPOS];
        if (d == 0) goto done;
        if (d >= 32 && CPTR[d - 32] != nullptr) {
          // A defined control function is sent at the head's position, in
          // every pass, and replaces the built-in meaning of its letter.
          pcont(d);
          break;
        }
        const CtlLetter l = ctl_letter(d);
        switch (l.fn) {
          case CtlFn::mark: cols[l.slot] = CP; break;
          case CtlFn::back_to: CP = cols[l.slot]; break;
          case CtlFn::up: v--; break;
          case CtlFn::down: v++; break;
          case CtlFn::back:
            if (CP > 0) CP = static_cast<int16_t>(CP - 1);
            break;
          default: set_mode(d, MCNT, UF, XF); break;
        }
        break;
      }
    }
    BPOS = static_cast<int16_t>(BPOS + 1);
  }
done:
  if (final == 0) {
    // Every pass of a line starts with the modes in force at its start; the
    // final pass keeps what the line switched.
    XF = saveXF;
    UF = saveUF;
    MCNT = saveMCNT;
  }
}

// Puts the characters to be struck again (bold and double strike) back into
// OUTBUF2 for one more round; 0 when there are none.
int Printer::retype() {
  if (DPOS == -1) return 0;
  for (int k = 0; k <= DPOS && k < LINESIZE; k++) {
    if (DBUF[k] != 0) {
      OUTBUF2[k] = DBUF[k];
      DBUF[k] = 0;
    }
  }
  DPOS = -1;
  return 1;
}

// Sends the translation of c defined by .ot, or the flag and c.
void Printer::trch(char c) { sendcode(tf(e_), c, TPTR); }

// Sends the control function of c defined by .ou, or the flag and c.
void Printer::pcont(char c) { sendcode(cf(e_), c, CPTR); }

