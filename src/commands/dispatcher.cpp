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

// The first argument of the command line, with its sign character.
Commands::Arg Commands::arg1() {
  Arg a{};
  a.val = get_val2(e_.input.lin(), &a.sign, &a.end);
  return a;
}

// A plain parameter from the first argument; absolute drops a leading sign.
void Commands::setp(int16_t* var, int16_t def, int16_t lo, int16_t hi, bool absolute) {
  Arg a = arg1();
  set(var, a.val, absolute ? '0' : a.sign, def, lo, hi);
}

// The break that begins a command; true when the output of the pending line
// sprang a trap, which has pushed the command line back behind the trap
// macro: the command then does nothing more now.
bool Commands::brk_interrupted() {
  Filler& f = e_.filler;
  f.Brk();
  e_.run.lint_modes("paragraph");
  return f.interrupted();
}

// .fi and .nf: break, then set the fill mode.
void Commands::brk_fill(int16_t fill) {
  if (brk_interrupted()) return;
  e_.filler.set_fill(fill);
}

void Commands::ti() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  e_.filler.set_ti(a.val, a.sign, 0, 0, ruler_.RMVAL);
}

void Commands::ce() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  e_.filler.set_ce(a.val, a.sign, 1, 0, 135);
}

void Commands::pl() {
  Arg a = arg1();
  e_.page.set_pl(a.val, a.sign);
  e_.traps.setTRAP();
  e_.page.form_length_changed();
}

void Commands::ls() {
  Arg a = arg1();
  e_.page.set_ls(a.val, a.sign);
}

// .m1 to .m4: margin n.
void Commands::margin(int n) {
  Arg a = arg1();
  e_.page.set_margin(n, a.val, a.sign);
}

// .m3 and .m4 move the footer area, so the trap position is recomputed.
void Commands::margin_trap(int n) {
  margin(n);
  e_.traps.setTRAP();
}

void Commands::bp() {
  if (brk_interrupted()) return;
  Arg a = arg1();
  bool open = e_.page.vlineno() > 0 && e_.page.vlineno() < e_.page.footloc();
  if (!open && a.val == NOVALUE) return;
  if (e_.page.vlineno() > 0) {
    // A trap above the footer stops the run to the page end: the .bp runs
    // again after the trap macro and ends the page then.
    e_.page.space(135);
    if (e_.filler.interrupted()) return;
  }
  e_.page.set_page_number(a.val, a.sign);
}

// .sp makes no break.  Its line is used up before the spacing, so that a
// trap sprung by the spacing finds nothing of it to read again: what is left
// of the motion is the business of the .go line that the trap pushes back.
void Commands::sp() {
  e_.run.lint_space();
  setp(&SPVAL, 1, 0, 135);
  e_.filler.cmd_line_used();
  e_.page.space(SPVAL);
}

// .go N, pushed back by a trap with the target of the motion it stopped:
// when the current line is below N and the paper has not yet reached N, the
// current line goes back up to N (on a page where nothing has been printed,
// N is counted from the first text line).  A target at or below the current
// line is not spaced to.  A trap sprung by this motion pushes a .go of its
// own; this line is used up.
void Commands::go() {
  Arg a = arg1();
  if (a.val >= e_.page.vlineno()) return;
  set(&SPVAL, a.val, a.sign, 1, 0, 135);
  e_.filler.cmd_line_used();
  const int16_t paper = e_.paper.plineno();
  if (SPVAL > paper && e_.diversions.diverting() == 0) {
    if (paper != 0)
      e_.page.space(static_cast<int16_t>(SPVAL - e_.page.vlineno()));
    else
      e_.page.space(static_cast<int16_t>(SPVAL - e_.page.margin(1) - e_.page.margin(2)));
  }
}

void Commands::ne() {
  Arg a = arg1();
  e_.page.need(a.val == NOVALUE ? 2 : a.val);
}

// The text of .tm and .ab: the line after the command name, without the
// blanks around it (tabs and tab marks have become blanks).
const char* Commands::message_text() {
  char word[LINESIZE];
  e_.filler.gwLIN(word);
  Input& in = e_.input;
  in.skip_blanks();
  in.trim_line();
  return in.lin();
}

void Commands::tm_text() { std::fprintf(e_.platform.console_err(), "<%s>\n", message_text()); }

// .ab: the user's text is passed to exitm as data, never as a format.
[[noreturn]] void Commands::ab() {
  const char* words = message_text();
  if (!*words) e_.run.exitm("\n***USER ABORT***\n");
  char msg[LINESIZE + 3];
  std::snprintf(msg, sizeof msg, "\n%s\n", words);
  e_.run.exitm(msg);
}

void Commands::ev() {
  Arg a = arg1();
  int16_t old = e_.page.evval();
  e_.page.set_ev(a.val, a.sign);
  if (e_.page.evval() != old) e_.filler.chgenv(old, e_.page.evval());
}

void Commands::pm() { e_.definitions.showm(arg1().val); }

void Commands::nm() {
  Arg a = arg1();
  e_.printer.set_numbering(a.val, a.sign, a.end);
}

void Commands::he() {
  e_.titles.set_header(Titles::Pages::both, e_.input.lin());
}

void Commands::fo() {
  e_.titles.set_footer(Titles::Pages::both, e_.input.lin());
}

void Commands::wh() {
  e_.traps.when();
  e_.traps.setTRAP();
}

void Commands::ch() {
  e_.traps.changetrap();
  e_.traps.setTRAP();
}

void Commands::tl() { e_.titles.title3(e_.input.lin(), e_.page.curpag()); }

void Commands::unknown() {
  e_.run.message("UNKNOWN COMMAND: <%s>\n", e_.input.line());
  e_.run.lint_foreign_command(e_.input.line());
}

// Runs the built-in command whose name is at LIN; an unknown name is reported.
void Commands::comand() {
  // The line dispatcher has stepped LIN past the control character: the
  // command line begins just before it.
  const char* lin = e_.input.lin();
  RunningCommand running(e_.filler, lin - 1);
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
    case Cmd::st: e_.page.set_pagestop(arg1().val); break;
    case Cmd::fo: fo(); break;
    case Cmd::he: he(); break;
    case Cmd::m1: margin(1); break;
    case Cmd::m2: margin(2); break;
    case Cmd::m3: margin_trap(3); break;
    case Cmd::m4: margin_trap(4); break;
    case Cmd::ig: e_.input.ignore(); break;
    case Cmd::dots: e_.run.lint_comment(e_.input.lin()); break;
    case Cmd::ne: ne(); break;
    case Cmd::ff: e_.page.set_ffeed(arg1().val); break;
    case Cmd::sc: e_.printer.set_unpaddable_space(); break;
    case Cmd::eh: e_.titles.set_header(Titles::Pages::even, e_.input.lin()); break;
    case Cmd::oh: e_.titles.set_header(Titles::Pages::odd, e_.input.lin()); break;
    case Cmd::ef: e_.titles.set_footer(Titles::Pages::even, e_.input.lin()); break;
    case Cmd::of: e_.titles.set_footer(Titles::Pages::odd, e_.input.lin()); break;
    case Cmd::ab: ab(); break;
    case Cmd::tf: e_.printer.set_translation_flag(); break;
    case Cmd::cf: setchar(e_, CFVAL, 1, 94, 33, 127); break;
    case Cmd::ic: e_.input.set_escape_character(); break;
    case Cmd::ou: e_.printer.ocode(); break;
    case Cmd::ad: e_.filler.adjust(); break;
    case Cmd::na: e_.filler.no_adjust(); break;
    case Cmd::fr: e_.printer.getfr(); break;
    case Cmd::ds: e_.definitions.insert(); break;
    case Cmd::de:
    case Cmd::am: e_.definitions.mappend(code); break;
    case Cmd::nr: e_.definitions.dovar(); break;
    case Cmd::di:
    case Cmd::da: e_.diversions.dappend(code); break;
    case Cmd::so: e_.input.source(); break;
    case Cmd::ot: e_.printer.getot(); break;
    case Cmd::tm: tm_text(); break;
    case Cmd::bj: e_.filler.spread_and_break(); break;
    case Cmd::af: e_.definitions.assignfmt(); break;
    case Cmd::ctrl_z: e_.printer.set_czsub(arg1().val); break;
    case Cmd::rl: rlcmd(); break;
    case Cmd::ev: ev(); break;
    case Cmd::rm: e_.definitions.rmdef(); break;
    case Cmd::rn: e_.definitions.rndef(); break;
    case Cmd::pm: pm(); break;
    case Cmd::mc: e_.run.exitm(".mc not implemented yet!\n");
    case Cmd::nm: nm(); break;
    case Cmd::nn: arg1(); break;
    case Cmd::pc: e_.run.exitm(".pc not implemented yet!\n");
    case Cmd::po: {
      const Arg a = arg1();
      e_.printer.set_page_offset(a.val, a.sign);
      break;
    }
    case Cmd::lc: setchar(e_, &LCVAL, 0, 32, 32, 127); break;
    case Cmd::tc: setchar(e_, &TCVAL, 0, 32, 32, 127); break;
    case Cmd::wh: wh(); break;
    case Cmd::ch: ch(); break;
    case Cmd::it: e_.traps.itset(); break;
    case Cmd::em: e_.traps.EMset(); break;
    case Cmd::dt: e_.diversions.dtset(); break;
    case Cmd::tl: tl(); break;
    case Cmd::go: go(); break;
    default: unknown(); break;  // Cmd::none: no such command
  }
}
