// motion.cpp -- the paper's motion.  The paper stands at (PLINENO, FPLINENO),
// whole lines and fractional steps from the top; the page wants the next line
// at (VLINENO, FVLINENO).  padv feeds the paper down to it with whole and
// fractional line feeds, switching the printer's line-feed mode (FRQ) with
// the codes of .fr as it goes; it never moves up.  Around a print line the
// logical position is saved, moved to the line's top row, and restored after
// it, with the line's bottom row remembered (OLDLN, OLDBOT) for the lead of
// the next line.
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

void out(int c) { tavix::current().printer.cputc(c); }

// Writes n line feeds, counting them in the paper position *pos.
void feeds(int n, int16_t* pos) {
  for (int i = 0; i < n; i++) {
    out('\n');
    *pos = static_cast<int16_t>(*pos + 1);
  }
}

}  // namespace

// Moves the paper from (PLINENO, FPLINENO) to (VLINENO, FVLINENO) with whole
// and fractional line feeds; it never moves up.
void padv() {
  const int16_t fr = FRVAL < 1 ? 1 : FRVAL;
  int dl = VLINENO - PLINENO;
  int df = FVLINENO - FPLINENO;
  while (df < 0) {
    dl -= 1;
    df += fr;
  }
  while (df >= fr) {
    dl += 1;
    df -= fr;
  }

  if (dl < 0) {
    // The target lies above the paper: reported, and the paper stays.
    message("padv():VL=%d,PL=%d\n", VLINENO, PLINENO);
    VLINENO = static_cast<int16_t>(VLINENO + dl);
    FVLINENO = static_cast<int16_t>(FVLINENO + df);
    while (FVLINENO < 0) {
      VLINENO = static_cast<int16_t>(VLINENO + 1);
      FVLINENO = static_cast<int16_t>(FVLINENO + fr);
    }
    while (FVLINENO >= fr) {
      VLINENO = static_cast<int16_t>(VLINENO - 1);
      FVLINENO = static_cast<int16_t>(FVLINENO - fr);
    }
    return;
  }

  // The feeds of the mode the printer is in go first, so that one motion
  // needs at most one switch of the line-feed mode.
  if (FRQ != 0) {
    feeds(df, &FPLINENO);
    if (dl > 0) {
      whole();
      feeds(dl, &PLINENO);
    }
  } else {
    feeds(dl, &PLINENO);
    if (df > 0) {
      fraction();
      feeds(df, &FPLINENO);
    }
  }
  while (FPLINENO >= fr) {
    PLINENO = static_cast<int16_t>(PLINENO + 1);
    FPLINENO = static_cast<int16_t>(FPLINENO - fr);
  }
}

// Switches the printer to fractional line feeds, when .fr defined them.
void fraction() {
  if (FRQ == 0 && FRSTRING != nullptr && FRVAL != 1) {
    outstr(FRSTRING);
    FRQ = 1;
  }
}

// Switches the printer back to whole line feeds.
void whole() {
  if (FRQ != 0 && WHSTRING != nullptr) {
    outstr(WHSTRING);
    FRQ = 0;
  }
}

// The logical position saved before a print line, and the paper's lead over
// the line's baseline, in steps; one more when the paper stands on the
// previous line's printed baseline row.
LineMotion start_line_motion() {
  LineMotion m{VLINENO, FVLINENO, 0};
  m.lead = static_cast<int16_t>((PLINENO - VLINENO) * FRVAL + FPLINENO - FVLINENO);
  if (OLDBOT == 0) m.lead = static_cast<int16_t>(m.lead + 1);
  return m;
}

// Moves the paper g steps below the logical position: to the line's top row.
void move_to_line(int16_t g) {
  FVLINENO = static_cast<int16_t>(FVLINENO + g);
  padv();
}

// One fractional feed from a row of a print line to the next.
void row_feed() {
  fraction();
  out('\n');
  FPLINENO = static_cast<int16_t>(FPLINENO + 1);
}

// After a print line: the logical position as it was before it, and the
// line's place and bottom row remembered for the next line's lead.
void end_line_motion(const LineMotion& m, int16_t bottom) {
  VLINENO = m.savev;
  OLDLN = m.savev;
  OLDBOT = bottom;
  FVLINENO = m.savefv;
}
