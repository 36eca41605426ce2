// resume.cpp -- trap resumption: what a trap that interrupts the output gives
// back to the input, and the one question the interrupted work asks.
//
// The rule.  A page or diversion trap springs in the middle of some work: a
// built-in command, a text line being filled, a word being placed.  Before the
// trap macro runs, retract pushes back behind it whatever that work has not
// done, so that it is read again after the macro:
//   - a built-in command gives back its whole line and runs once more after
//     the macro, in fill and no-fill mode alike, unless it has used its line
//     up (cmd_line_used: .sp, .go, .rl ?); the words collected for the output
//     line stay pending;
//   - a text line gives back the part that is not yet placed, with the word
//     being placed in front of it;
//   - in every case a .ti line with the indent in force comes last (it is
//     read first after the macro, before the line given back).
// The interrupted work itself stops at once (a text line starts again on
// what came back): it takes a mark when it begins and asks interrupted_since
// (a built-in command: interrupted) whether a trap has sprung since.
#include <cstring>

#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"

bool Filler::interrupted() const { return R.run != CmdRun::none && interrupted_since(R.begun); }

void Filler::cmd_line_used() {
  if (R.run == CmdRun::running) R.run = CmdRun::done;
}

RunningCommand::RunningCommand(Filler& f, const char* line) : f_(f) {
  f_.R.run = Filler::CmdRun::running;
  f_.R.line = line;
  f_.R.begun = f_.trap_mark();
}

RunningCommand::~RunningCommand() {
  f_.R.run = Filler::CmdRun::none;
  f_.R.line = nullptr;
}

// Before a trap macro runs: gives back to the input what the interrupted work
// has not yet done, followed by a .ti with the indent in force.
void Filler::retract() {
  e_.run.note_costly();
  ++R.traps;
  int16_t t = TIVAL;
  if (R.run != CmdRun::none) {
    if (R.run == CmdRun::running) {
      e_.input.pbstr(R.line);
      R.run = CmdRun::done;
    }
    e_.input.consume_line();
  } else if (e_.input.lin() != nullptr) {
    if (FILL != 0 && GPWBUF[0] != '\0') {
      // The words already taken off the line have left blanks at its start;
      // they are removed.  The indent stays as it is: the trap macro's first
      // line keeps the indent in force.  Without a word being placed, the
      // trap was sprung by the break at the start of the line, before any
      // word was taken: its leading white space is still the paragraph's
      // indent and comes back with it.
      const char* p;
      lead_indent(e_.input.lin(), &p);
      e_.input.drop_to(p);
    }
    if (GPWBUF[0] != '\0') {
      // The line sprang the trap while place_word was placing this word: the word
      // and the rest of its line come back as one text line, with the
      // sentence spacing of the word kept.
      e_.input.pbstr(e_.input.lin());
      e_.input.consume_line();
      OUTPOS = 0;
      Brk();
      e_.input.putback(' ');
      if (SENTENCE != 0) e_.input.putback(' ');
      e_.input.pbstr(GPWBUF);
      GPWBUF[0] = '\0';
    } else if (FILL != 0 && CEVAL == 0) {
      // The words collected so far stay pending: a line being output by Brk
      // is cleared by Brk itself.
      e_.input.pbstr(e_.input.lin());
      e_.input.consume_line();
    }
  }
  // What was interrupted lies in the input below the .ti that resumes it.
  e_.run.lint_trap_sprung();
  pbcmd(e_, "ti", t);
}
