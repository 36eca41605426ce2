// dispatcher.cpp -- comand: runs one built-in command, and the parameter
// commands that it carries out itself.
//
// On entry LIN points at the command name, just after the control character.
// The handlers read their arguments from the line themselves; whatever they
// leave of the line is discarded by the line dispatcher afterwards.
#include <cstdio>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

// The first argument of the command line, with its sign character.
struct Arg {
  int16_t val;
  char sign;
  const char* end;
};

Arg arg1() {
  Arg a{};
  a.val = get_val2(tavix::current().input.lin(), &a.sign, &a.end);
  return a;
}

// A plain parameter from the first argument; absolute drops a leading sign.
void setp(int16_t* var, int16_t def, int16_t lo, int16_t hi, bool absolute = false) {
  Arg a = arg1();
  set(var, a.val, absolute ? '0' : a.sign, def, lo, hi);
}

// The break that begins a command; true when the output of the pending line
// sprang a trap, which has pushed the command line back behind the trap
// macro: the command then does nothing more now.
bool brk_interrupted() {
  Filler& f = tavix::current().filler;
  f.Brk();
  tavix::current().run.lint_modes("paragraph");
  return f.interrupted();
}

// .fi and .nf: break, then set the fill mode.
void brk_fill(int16_t fill) {
  if (brk_interrupted()) return;
  tavix::current().filler.set_fill(fill);
}

void ti() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  tavix::current().filler.set_ti(a.val, a.sign, 0, 0, RMVAL);
}

void ce() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  tavix::current().filler.set_ce(a.val, a.sign, 1, 0, 135);
}

Page& page() { return tavix::current().page; }

void pl() {
  Arg a = arg1();
  page().set_pl(a.val, a.sign);
  tavix::current().traps.setTRAP();
  page().form_length_changed();
}

void ls() {
  Arg a = arg1();
  page().set_ls(a.val, a.sign);
}

// .m1 to .m4: margin n.
void margin(int n) {
  Arg a = arg1();
  page().set_margin(n, a.val, a.sign);
}

// .m3 and .m4 move the footer area, so the trap position is recomputed.
void margin_trap(int n) {
  margin(n);
  tavix::current().traps.setTRAP();
}

void bp() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  bool open = page().vlineno() > 0 && page().vlineno() < page().footloc();
  if (!open && a.val == NOVALUE) return;
  if (page().vlineno() > 0) {
    // A trap above the footer stops the run to the page end: the .bp runs
    // again after the trap macro and ends the page then.
    page().space(135);
    if (tavix::current().filler.interrupted()) return;
  }
  page().set_page_number(a.val, a.sign);
}

// .sp makes no break.  Its line is used up before the spacing, so that a
// trap sprung by the spacing finds nothing of it to read again: what is left
// of the motion is the business of the .go line that the trap pushes back.
void sp() {
  tavix::current().run.lint_space();
  setp(&SPVAL, 1, 0, 135);
  tavix::current().filler.cmd_line_used();
  page().space(SPVAL);
}

// .go N, pushed back by a trap with the target of the motion it stopped:
// when the current line is below N and the paper has not yet reached N, the
// current line goes back up to N (on a page where nothing has been printed,
// N is counted from the first text line).  A target at or below the current
// line is not spaced to.  A trap sprung by this motion pushes a .go of its
// own; this line is used up.
void go() {
  Arg a = arg1();
  if (a.val >= page().vlineno()) return;
  set(&SPVAL, a.val, a.sign, 1, 0, 135);
  tavix::current().filler.cmd_line_used();
  const int16_t paper = tavix::current().paper.plineno();
  if (SPVAL > paper && tavix::current().diversions.diverting() == 0) {
    if (paper != 0)
      page().space(static_cast<int16_t>(SPVAL - page().vlineno()));
    else
      page().space(static_cast<int16_t>(SPVAL - page().margin(1) - page().margin(2)));
  }
}

void ne() {
  Arg a = arg1();
  page().need(a.val == NOVALUE ? 2 : a.val);
}

// The text of .tm and .ab: the line after the command name, without the
// blanks around it (tabs and tab marks have become blanks).
const char* message_text() {
  char word[LINESIZE];
  tavix::current().filler.gwLIN(word);
  Input& in = tavix::current().input;
  in.skip_blanks();
  in.trim_line();
  return in.lin();
}

void tm_text() { std::fprintf(tavix::current().platform.console_err(), "<%s>\n", message_text()); }

// .ab: the user's text is passed to exitm as data, never as a format.
[[noreturn]] void ab() {
  const char* words = message_text();
  if (!*words) tavix::current().run.exitm("\n***USER ABORT***\n");
  char msg[LINESIZE + 3];
  std::snprintf(msg, sizeof msg, "\n%s\n", words);
  tavix::current().run.exitm(msg);
}

void ev() {
  Arg a = arg1();
  int16_t old = page().evval();
  page().set_ev(a.val, a.sign);
  if (page().evval() != old) tavix::current().filler.chgenv(old, page().evval());
}

void pm() { tavix::current().definitions.showm(arg1().val); }

void nm() {
  Arg a = arg1();
  tavix::current().printer.set_numbering(a.val, a.sign, a.end);
}

void he() {
  tavix::current().titles.set_header(Titles::Pages::both, tavix::current().input.lin());
}

void fo() {
  tavix::current().titles.set_footer(Titles::Pages::both, tavix::current().input.lin());
}

void wh() {
  tavix::current().traps.when();
  tavix::current().traps.setTRAP();
}

void ch() {
  tavix::current().traps.changetrap();
  tavix::current().traps.setTRAP();
}

void tl() { tavix::current().titles.title3(tavix::current().input.lin(), page().curpag()); }

void unknown() {
  tavix::current().run.message("UNKNOWN COMMAND: <%s>\n", tavix::current().input.line());
  tavix::current().run.lint_foreign_command(tavix::current().input.line());
}

}  // namespace

// Runs the built-in command whose name is at LIN; an unknown name is reported.
void comand() {
  // The line dispatcher has stepped LIN past the control character: the
  // command line begins just before it.
  const char* lin = tavix::current().input.lin();
  RunningCommand running(tavix::current().filler, lin - 1);
  const Cmd code = comtyp1(lin);
  switch (code) {
    case Cmd::fi: brk_fill(1); break;
    case Cmd::ti: ti(); break;
    case Cmd::bp: bp(); break;
    case Cmd::br: brk_interrupted(); break;
    case Cmd::ce: ce(); break;
    case Cmd::ls: ls(); break;
    case Cmd::nf: brk_fill(0); break;
    case Cmd::pl: pl(); break;
    case Cmd::sp: sp(); break;
    case Cmd::st: page().set_pagestop(arg1().val); break;
    case Cmd::fo: fo(); break;
    case Cmd::he: he(); break;
    case Cmd::m1: margin(1); break;
    case Cmd::m2: margin(2); break;
    case Cmd::m3: margin_trap(3); break;
    case Cmd::m4: margin_trap(4); break;
    case Cmd::ig: tavix::current().input.ignore(); break;
    case Cmd::dots: tavix::current().run.lint_comment(tavix::current().input.lin()); break;
    case Cmd::ne: ne(); break;
    case Cmd::ff: page().set_ffeed(arg1().val); break;
    case Cmd::sc: tavix::current().printer.set_unpaddable_space(); break;
    case Cmd::eh: tavix::current().titles.set_header(Titles::Pages::even, tavix::current().input.lin()); break;
    case Cmd::oh: tavix::current().titles.set_header(Titles::Pages::odd, tavix::current().input.lin()); break;
    case Cmd::ef: tavix::current().titles.set_footer(Titles::Pages::even, tavix::current().input.lin()); break;
    case Cmd::of: tavix::current().titles.set_footer(Titles::Pages::odd, tavix::current().input.lin()); break;
    case Cmd::ab: ab(); break;
    case Cmd::tf: tavix::current().printer.set_translation_flag(); break;
    case Cmd::cf: setchar(CFVAL, 1, 94, 33, 127); break;
    case Cmd::ic: tavix::current().input.set_escape_character(); break;
    case Cmd::ou: tavix::current().printer.ocode(); break;
    case Cmd::ad: tavix::current().filler.adjust(); break;
    case Cmd::na: tavix::current().filler.no_adjust(); break;
    case Cmd::fr: tavix::current().printer.getfr(); break;
    case Cmd::ds: tavix::current().definitions.insert(); break;
    case Cmd::de:
    case Cmd::am: tavix::current().definitions.mappend(code); break;
    case Cmd::nr: tavix::current().definitions.dovar(); break;
    case Cmd::di:
    case Cmd::da: tavix::current().diversions.dappend(code); break;
    case Cmd::so: tavix::current().input.source(); break;
    case Cmd::ot: tavix::current().printer.getot(); break;
    case Cmd::tm: tm_text(); break;
    case Cmd::bj: tavix::current().filler.spread_and_break(); break;
    case Cmd::af: tavix::current().definitions.assignfmt(); break;
    case Cmd::ctrl_z: tavix::current().printer.set_czsub(arg1().val); break;
    case Cmd::rl: rlcmd(); break;
    case Cmd::ev: ev(); break;
    case Cmd::rm: tavix::current().definitions.rmdef(); break;
    case Cmd::rn: tavix::current().definitions.rndef(); break;
    case Cmd::pm: pm(); break;
    case Cmd::mc: tavix::current().run.exitm(".mc not implemented yet!\n");
    case Cmd::nm: nm(); break;
    case Cmd::nn: arg1(); break;
    case Cmd::pc: tavix::current().run.exitm(".pc not implemented yet!\n");
    case Cmd::po: {
      const Arg a = arg1();
      tavix::current().printer.set_page_offset(a.val, a.sign);
      break;
    }
    case Cmd::lc: setchar(&LCVAL, 0, 32, 32, 127); break;
    case Cmd::tc: setchar(&TCVAL, 0, 32, 32, 127); break;
    case Cmd::wh: wh(); break;
    case Cmd::ch: ch(); break;
    case Cmd::it: tavix::current().traps.itset(); break;
    case Cmd::em: tavix::current().traps.EMset(); break;
    case Cmd::dt: tavix::current().diversions.dtset(); break;
    case Cmd::tl: tl(); break;
    case Cmd::go: go(); break;
    default: unknown(); break;  // Cmd::none: no such command
  }
}
