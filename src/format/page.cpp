// page.cpp -- vertical spacing and the page cycle.
//
// VLINENO is the page line at which the next output line will be printed (-1
// before the first page).  put prints one line and advances by the line
// spacing; space moves down the page, stops at page traps and at the footer
// area, and ends the page with its footer.  A trap interrupts the output by
// pushing text back into the input: the trap macro, a .go line with the
// target of the interrupted motion, then what retract gives back of the
// interrupted work (resume.cpp), read in that order.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"
#include "platform/platform.h"

bool Page::odd_page() const { return CURPAG % 2 != 0; }

// Under --form-feeds a printed page that begins with a page length the
// printer has not been told tells it first, with the form-length code ESC C:
// n lines (1 to 127), or for a longer page NUL and the whole inches that
// hold it at six lines an inch.  The printer (and tavix-view) then feeds
// every form feed to the top of a sheet of the document's own length.  A
// .pl given while a page is open tells the new length at once, so that the
// sheet of that page is as long as the page (tavix-view takes the length
// for the sheet it is on).
void Page::tell_form_length() {
  const int16_t n = PLVAL[0];
  if (FFOPT == 0 || SUPPRESS != 0 || n < 1 || n == FORMLEN) return;
  FORMLEN = n;
  e_.printer.cputc(27);
  e_.printer.cputc('C');
  if (n <= 127) {
    e_.printer.cputc_exact(n);
  } else {
    e_.printer.cputc_exact(0);
    e_.printer.cputc_exact(std::min((n + 5) / 6, 255));
  }
}

void Page::form_length_changed() {
  if (VLINENO >= 0 && VLINENO < PLVAL[0]) tell_form_length();
}

void Page::record_motion(int16_t line, int16_t step) {
  VLINENO = line;
  FVLINENO = step;
}

void Page::line_printed(int16_t line, int16_t step, int16_t bottom) {
  VLINENO = line;
  OLDLN = line;
  OLDBOT = bottom;
  FVLINENO = step;
}

int16_t Page::margin(int n) const {
  const Stack* stacks[4] = {&M1VAL, &M2VAL, &M3VAL, &M4VAL};
  return n >= 1 && n <= 4 ? (*stacks[n - 1])[0] : 0;
}

void Page::set_next_stop(int16_t distance) {
  FOOTLOC = static_cast<int16_t>(PLVAL[0] - M3VAL[0] - M4VAL[0]);
  TRAPLOC = static_cast<int16_t>(VLINENO + distance);
  if (TRAPLOC > FOOTLOC) TRAPLOC = FOOTLOC;
}

void Page::set_ls(int16_t val, char sign) { setS(spacing_.LSVAL.data(), val, sign, 1, 1, 135); }

void Page::set_pl(int16_t val, char sign) {
  int16_t lo = static_cast<int16_t>(M1VAL[0] + M2VAL[0] + M3VAL[0] + M4VAL[0] + 1);
  setS(PLVAL.data(), val, sign, 66, lo, 135);
}

void Page::set_margin(int n, int16_t val, char sign) {
  Stack* stacks[4] = {&M1VAL, &M2VAL, &M3VAL, &M4VAL};
  if (n >= 1 && n <= 4) setS(stacks[n - 1]->data(), val, sign, 2, 0, 135);
}

void Page::set_pagestop(int16_t val) { set(&PAGESTOP, val, '0', 1, 0, 1); }

void Page::set_ffeed(int16_t val) { set(&FFEED, val, '0', 1, 0, 1); }

void Page::set_ev(int16_t val, char sign) { setS(EVVAL.data(), val, sign, 0, 0, 3); }

void Page::set_page_number(int16_t val, char sign) {
  setpage(&CURPAG, val, sign, CURPAG + 1, 0, 9999);
  NEWPAG = CURPAG;
}

void Page::set_next_page_number(int16_t val, char sign, int64_t hi) {
  setpage(&NEWPAG, val, sign, NEWPAG, 1, hi);
}

void Page::start_numbering(int64_t n) {
  NEWPAG = n;
  CURPAG = NEWPAG - 1;
}

void Page::print_from(int64_t first) { FIRSTPAGE = first; }

void Page::print_to(int64_t last) { LASTPAGE = last; }

void Page::set_form_feeds(bool on) { FFOPT = on ? 1 : 0; }

void Page::chgenv(int16_t from, int16_t to) {
  if (from != -1) spacing_slots_[static_cast<size_t>(from)] = spacing_;
  if (to != -1) spacing_ = spacing_slots_[static_cast<size_t>(to)];
}

int64_t Page::page_number() const { return (VLINENO >= PLVAL[0] || VLINENO < 0) ? NEWPAG : CURPAG; }

// How far the half-line motions of s reach above (*top, negative) and below
// (*bot) its base line, in fractional steps.
void excurs(tavix::Engine& e, const char* s, int16_t* top, int16_t* bot) {
  const char cf = static_cast<char>(e.commands.cfval());
  int t = 0, b = 0, level = 0;
  // Most lines have no control function at all.
  const char* first = cf != '\0' ? std::strchr(s, cf) : nullptr;
  if (first == nullptr) {
    *top = *bot = 0;
    return;
  }
  // From one control function to the next; the character after each is its
  // letter, never the start of another.
  for (const char* p = first; p != nullptr; p = std::strchr(p, cf)) {
    const char y = p[1];
    if (y == '\0') break;
    p += 2;
    if (y == '+') {
      --level;
      if (level < t) t = level;
    } else if (y == '-') {
      ++level;
      if (level > b) b = level;
    }
  }
  *top = static_cast<int16_t>(t);
  *bot = static_cast<int16_t>(b);
}

// Prints one output line: starts a page if none is open, keeps it clear of the
// previous line's descent, moves to a new page when it would reach the footer
// area, then spaces by the line spacing.
void Page::put(const char* line) {
  if (e_.diversions.diverting() == 0) {
    if (VLINENO < 0 || VLINENO >= FOOTLOC) phead();
    // Keep the line clear of the descent of the last line and of its own
    // ascent, counted in fractional steps.
    const int16_t frval = e_.printer.frval();
    const int steps = frval > 0 ? frval : 1;
    int s = (VLINENO - OLDLN) * steps;
    const int16_t outtop = e_.filler.outtop();
    int d = OLDBOT - outtop + ((OLDBOT == 0 || outtop == 0) ? 1 : 0);
    while (s < d) {
      s += steps;
      VLINENO = static_cast<int16_t>(VLINENO + 1);
    }
    int16_t top, bot;
    excurs(e_, line, &top, &bot);
    int rows = (bot - top) / steps;
    if (rows + VLINENO >= FOOTLOC) {
      pfoot();
      phead();
    }
  }
  e_.printer.putline(line);
  e_.filler.set_next_indent(e_.commands.inval());
  space(spacing_.LSVAL[0]);
}

// Moves n lines down the page (or the diversion), springing a trap or ending
// the page with its footer when the motion reaches one.
void Page::space(int16_t n) {
  Diversions& diversion = e_.diversions;
  if (diversion.diverting() != 0) {
    for (int k = 0; k < n; ++k) {
      diversion.divert("\n");
      diversion.count_advance();
      if (diversion.dlines() == diversion.div_trapline()) {
        const char* name = diversion.div_trapmacro();
        char* body = name != nullptr ? e_.definitions.macq1(name) : nullptr;
        if (body != nullptr) {
          e_.filler.retract();
          e_.input.pbstr(body);
          return;
        }
        e_.run.lint_missing_macro("diversion trap", name);
      }
    }
    return;
  }
  if (VLINENO >= FOOTLOC) return;
  if (VLINENO < 0) phead();
  int v = VLINENO + n;
  if (v > FOOTLOC) v = FOOTLOC;
  VLINENO = static_cast<int16_t>(v);
  int16_t target = VLINENO;
  for (;;) {
    if (VLINENO >= TRAPLOC && M1VAL[0] + M2VAL[0] < TRAPLOC) VLINENO = TRAPLOC;
    if (VLINENO >= FOOTLOC) {
      pfoot();
      return;
    }
    if (VLINENO < TRAPLOC) return;
    Traps& traps = e_.traps;
    const char* trapnam = traps.trapnam();
    char* body = trapnam != nullptr ? e_.definitions.macq1(trapnam) : nullptr;
    const bool running = body != nullptr && traps.trap_running(trapnam);
    if (body != nullptr && !running) {
      e_.filler.retract();
      pbcmd(e_, "go", target);
      traps.trap_springs(trapnam);
      e_.input.pbstr(body);
      traps.setTRAP();
      return;
    }
    // A trap whose macro does not exist springs without effect, and so does
    // one whose macro is running now: the motion goes on to its target, so
    // that no space and no page end is lost.
    if (!running) e_.run.lint_missing_macro("trap", trapnam);
    traps.setTRAP();
    if (VLINENO >= target) return;
    VLINENO = target;
  }
}

// .ne n: when the next trap is fewer than n lines away, breaks and spaces down
// to it; in a diversion, to the diversion's trap line.  Between pages (the
// page has ended and the next has not begun) it does nothing: the next page
// has all its room.  A trap sprung by the break or by the run to the page end
// pushes the .ne line back; it measures again after the trap macro.
void Page::need(int16_t n) {
  const Diversions& diversion = e_.diversions;
  if (diversion.diverting() != 0) {
    int t = diversion.div_trapline();
    if (t > diversion.dlines() && diversion.dlines() + n >= t) {
      e_.filler.Brk();
      if (e_.filler.interrupted()) return;
      // The break may have diverted a line: its advances count.
      space(static_cast<int16_t>(t - diversion.dlines()));
    }
    return;
  }
  if (VLINENO >= FOOTLOC) return;
  // The lines left are counted in 16 bits, as every position on the page.
  if (static_cast<int16_t>(TRAPLOC - n) > VLINENO || TRAPLOC < VLINENO) return;
  e_.filler.Brk();
  if (e_.filler.interrupted()) return;
  space(135);
  if (e_.filler.interrupted()) return;
  CURPAG = CURPAG + 1;
  NEWPAG = CURPAG;
}

// Pushes back the command line ".name n" (".name" when n is negative).
void pbcmd(tavix::Engine& e, const char* name, int16_t n) {
  char buf[32];
  if (n >= 0)
    snprintf(buf, sizeof buf, ".%.2s %d\n", name, n);
  else
    snprintf(buf, sizeof buf, ".%.2s\n", name);
  e.input.pbstr(buf);
}

// Headers and footers are laid out in environment 1.  The live state is parked
// in the slot of the current environment and comes back from there.  While
// environment 1 itself is current, its slot holds the parked state, so the
// title's changes (print modes, extent) are not saved over it.
void Page::title_env_end(int16_t ev) {
  if (ev == 1)
    e_.filler.chgenv(-1, 1);
  else
    e_.filler.chgenv(1, ev);
}

// Starts a page: advances the page number, pauses if asked, and prints the
// header in the top margin.
void Page::phead() {
  e_.run.note_costly();
  VLINENO = -1;
  e_.traps.setTRAP();
  int16_t ev = EVVAL[0];
  e_.filler.chgenv(ev, 1);
  e_.printer.plain_modes();
  CURPAG = NEWPAG;
  NEWPAG = NEWPAG + 1;
  e_.traps.traps_page_begun();
  SUPPRESS = (CURPAG < FIRSTPAGE || CURPAG > LASTPAGE) ? 1 : 0;
  OLDLN = -1;
  if (PAGESTOP != 0 && !e_.run.safe_mode()) {
    e_.printer.flush_output();  // the page before is on paper while the run waits
    fputc(7, e_.platform.console_err());
    fflush(e_.platform.console_err());
    e_.platform.wait_key();
  }
  tell_form_length();
  e_.paper.top_of_page();
  FVLINENO = VLINENO = 0;
  if (M1VAL[0] > 0) {
    VLINENO = static_cast<int16_t>(M1VAL[0] - 1);
    e_.titles.put_header(odd_page(), CURPAG);
  }
  title_env_end(ev);
  VLINENO = static_cast<int16_t>(M1VAL[0] + M2VAL[0]);
}

// Ends a page: prints the footer in the bottom margin and moves the paper to
// the top of the next page.
void Page::pfoot() {
  e_.traps.traps_page_ended();
  int16_t ev = EVVAL[0];
  e_.filler.chgenv(ev, 1);
  e_.printer.plain_modes();
  VLINENO = static_cast<int16_t>(FOOTLOC + M3VAL[0]);
  FVLINENO = 0;
  if (M4VAL[0] > 0) {
    e_.titles.put_footer(odd_page(), CURPAG);
  }
  VLINENO = PLVAL[0];
  FVLINENO = 0;
  if (FFEED != 0 || FFOPT != 0)
    e_.printer.cputc(12);
  else
    e_.paper.padv({VLINENO, FVLINENO});
  // The paper may already stand below the end of the page (a header margin
  // longer than the page): padv refuses the motion up and would move the
  // position up with it, but the page is over all the same, or the next
  // spacing would find it still open and the run would make pages for ever.
  VLINENO = PLVAL[0];
  FVLINENO = 0;
  e_.paper.whole();
  e_.paper.top_of_page();
  OLDBOT = 0;
  OLDLN = -1;
  title_env_end(ev);
}
