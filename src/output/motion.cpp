// motion.cpp -- the paper's motion.  The paper stands at (PLINENO, FPLINENO),
// whole lines and fractional steps from the top; the page wants the next line
// at its position (VLINENO, FVLINENO).  padv feeds the paper down to a place
// with whole and fractional line feeds, switching the printer's line-feed
// mode (FRQ) with the codes of .fr as it goes; it never moves up.  Around a
// print line the page's position is taken, the paper moved to the line's top
// row, and the page told afterwards that the line was printed, with its
// bottom row (OLDLN, OLDBOT) for the lead of the next line.  The paper writes
// none of the page's position: it reports where its motions ended and the
// page records it.
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

// Writes n line feeds, counting them in the paper position *pos.
void Paper::feeds(int n, int16_t* pos) {
  for (int i = 0; i < n; i++) {
    e_.printer.cputc('\n');
    *pos = static_cast<int16_t>(*pos + 1);
  }
}

// Moves the paper from (PLINENO, FPLINENO) to the place to with whole and
// fractional line feeds; it never moves up.  Gives where the page's position
// stands after the motion: to itself, or, for a place above the paper, to
// moved up by the refused distance.
PaperPlace Paper::padv(PaperPlace to) {
  int16_t line = to.line, step = to.step;
  const int16_t fr = FRVAL < 1 ? 1 : FRVAL;
  int dl = line - PLINENO;
  int df = step - FPLINENO;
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
    e_.run.message("padv():VL=%d,PL=%d\n", line, PLINENO);
    line = static_cast<int16_t>(line + dl);
    step = static_cast<int16_t>(step + df);
    while (step < 0) {
      line = static_cast<int16_t>(line + 1);
      step = static_cast<int16_t>(step + fr);
    }
    while (step >= fr) {
      line = static_cast<int16_t>(line - 1);
      step = static_cast<int16_t>(step - fr);
    }
    return {line, step};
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
  return to;
}

// Switches the printer to fractional line feeds, when .fr defined them.
void Paper::fraction() {
  if (FRQ == 0 && FRSTRING != nullptr && FRVAL != 1) {
    tavix::current().printer.outstr(FRSTRING);
    FRQ = 1;
  }
}

// Switches the printer back to whole line feeds.
void Paper::whole() {
  if (FRQ != 0 && WHSTRING != nullptr) {
    tavix::current().printer.outstr(WHSTRING);
    FRQ = 0;
  }
}

// A new sheet: the paper stands at the top of the page.
void Paper::top_of_page() { FPLINENO = PLINENO = 0; }

// The page's position taken before a print line, and the paper's lead over
// the line's baseline, in steps; one more when the paper stands on the
// previous line's printed baseline row.
LineMotion Paper::start_line_motion() const {
  const Page& page = e_.page;
  LineMotion m{page.vlineno(), page.fvlineno(), 0};
  m.lead = static_cast<int16_t>((PLINENO - m.savev) * FRVAL + FPLINENO - m.savefv);
  if (page.oldbot() == 0) m.lead = static_cast<int16_t>(m.lead + 1);
  return m;
}

// Moves the paper g steps below the position taken: to the line's top row.
// The page records where the motion ended until the line is printed.
void Paper::move_to_line(const LineMotion& m, int16_t g) {
  const PaperPlace reached = padv({m.savev, static_cast<int16_t>(m.savefv + g)});
  e_.page.record_motion(reached.line, reached.step);
}

// One fractional feed from a row of a print line to the next.
void Paper::row_feed() {
  fraction();
  e_.printer.cputc('\n');
  FPLINENO = static_cast<int16_t>(FPLINENO + 1);
}

// After a print line: the page gets back the position taken before it, and
// remembers the line and its bottom row for the next line's lead.
void Paper::end_line_motion(const LineMotion& m, int16_t bottom) {
  e_.page.line_printed(m.savev, m.savefv, bottom);
}
