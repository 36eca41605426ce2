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
  a.val = get_val2(LIN, &a.sign, &a.end);
  return a;
}

// A plain parameter from the first argument; absolute drops a leading sign.
void setp(int16_t* var, int16_t def, int16_t lo, int16_t hi, bool absolute = false) {
  Arg a = arg1();
  set(var, a.val, absolute ? '0' : a.sign, def, lo, hi);
}

// A stacked parameter from the first argument.
void setstk(int16_t* stk, int16_t def, int16_t lo, int16_t hi) {
  Arg a = arg1();
  setS(stk, a.val, a.sign, def, lo, hi);
}

// The break that begins a command; true when the output of the pending line
// sprang a trap, which has pushed the command line back behind the trap
// macro: the command then does nothing more now.
bool brk_retracted() {
  Brk();
  lint_modes("paragraph");
  return cmd_retracted();
}

// .fi and .nf: break, then set the fill mode.
void brk_fill(int16_t fill) {
  if (brk_retracted()) return;
  FILL = fill;
}

void ti() {
  if (brk_retracted()) return;
  setp(&TIVAL, 0, 0, RMVAL);
}

void ce() {
  if (brk_retracted()) return;
  setp(&CEVAL, 1, 0, 135);
}

void pl() {
  int16_t lo = static_cast<int16_t>(M1VAL[0] + M2VAL[0] + M3VAL[0] + M4VAL[0] + 1);
  setstk(PLVAL, 66, lo, 135);
  setTRAP();
}

// .m3 and .m4 move the footer area, so the trap position is recomputed.
void margin_trap(int16_t* stk) {
  setstk(stk, 2, 0, 135);
  setTRAP();
}

void bp() {
  if (brk_retracted()) return;
  Arg a = arg1();
  bool open = VLINENO > 0 && VLINENO < FOOTLOC;
  if (!open && a.val == NOVALUE) return;
  if (VLINENO > 0) {
    // A trap above the footer stops the run to the page end: the .bp runs
    // again after the trap macro and ends the page then.
    space(135);
    if (cmd_retracted()) return;
  }
  set(&CURPAG, a.val, a.sign, static_cast<int16_t>(CURPAG + 1), 0, 9999);
  NEWPAG = CURPAG;
}

// .sp makes no break.  Its line is used up before the spacing, so that a
// trap sprung by the spacing finds nothing of it to read again: what is left
// of the motion is the business of the .go line that the trap pushes back.
void sp() {
  lint_space();
  setp(&SPVAL, 1, 0, 135);
  cmd_line_used();
  space(SPVAL);
}

// .go N, pushed back by a trap with the target of the motion it stopped:
// when the current line is below N and the paper has not yet reached N, the
// current line goes back up to N (on a page where nothing has been printed,
// N is counted from the first text line).  A target at or below the current
// line is not spaced to.  A trap sprung by this motion pushes a .go of its
// own; this line is used up.
void go() {
  Arg a = arg1();
  if (a.val >= VLINENO) return;
  set(&SPVAL, a.val, a.sign, 1, 0, 135);
  cmd_line_used();
  if (SPVAL > PLINENO && DIVERTING == 0) {
    if (PLINENO != 0)
      space(static_cast<int16_t>(SPVAL - VLINENO));
    else
      space(static_cast<int16_t>(SPVAL - M1VAL[0] - M2VAL[0]));
  }
}

void ne() {
  Arg a = arg1();
  need(a.val == NOVALUE ? 2 : a.val);
}

// .bj: spreads the pending line to the right margin and breaks.
void bj() {
  if (!FILL) return;
  int16_t n = static_cast<int16_t>(min(static_cast<int16_t>(RMVAL - TIVAL), 511) - OUTW + 1);
  spread(OUTBUF, n, OUTWRDS);
  Brk();
}

// The text of .tm and .ab: the line after the command name, without the
// blanks around it (tabs and tab marks have become blanks).
char* message_text() {
  char word[LINESIZE];
  gwLIN(word);
  skip_blanks();
  trunc_bl(LIN);
  return LIN;
}

void tm_text() { std::fprintf(stderr, "<%s>\n", message_text()); }

// .ab: the user's text is passed to exitm as data, never as a format.
[[noreturn]] void ab() {
  const char* text = message_text();
  if (!*text) exitm("\n***USER ABORT***\n");
  char msg[LINESIZE + 3];
  std::snprintf(msg, sizeof msg, "\n%s\n", text);
  exitm(msg);
}

void ev() {
  int16_t old = EVVAL[0];
  setstk(EVVAL, 0, 0, 3);
  if (EVVAL[0] != old) chgenv(old, EVVAL[0]);
}

void pm() { showm(arg1().val); }

void nm() {
  Arg a = arg1();
  if (a.val == NOVALUE) {
    NUMBERING = 0;
    return;
  }
  NUMBERING = 1;
  set(&LN, a.val, a.sign, 1, 1, 135);
  setnxtval(&a.end, &LNMOD, 1, 1, 135);
  setnxtval(&a.end, &LNST, 1, 0, 135);
  setnxtval(&a.end, &LNI, 0, 0, 135);
}

void he() {
  gettl3(LIN, EHEAD, &EH2, &EH3);
  gettl3(LIN, OHEAD, &OH2, &OH3);
}

void fo() {
  gettl3(LIN, EFOOT, &EF2, &EF3);
  gettl3(LIN, OFOOT, &OF2, &OF3);
}

void wh() {
  when();
  setTRAP();
}

void ch() {
  changetrap();
  setTRAP();
}

void tl() { title3(LIN, CURPAG, pagfmt_word(), pagfmt_width()); }

void unknown() { message("UNKNOWN COMMAND: <%s>\n", LINE); }

// The command being run, for the page cycle: set for the length of one
// command, the previous state restored afterwards.
class Running {
 public:
  explicit Running(char* line) : run_(CMDRUN), line_(CMDLINE) {
    CMDRUN = CmdRun::running;
    CMDLINE = line;
  }
  ~Running() {
    CMDRUN = run_;
    CMDLINE = line_;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  CmdRun run_;
  char* line_;
};

}  // namespace

bool cmd_retracted() { return CMDRUN == CmdRun::retracted; }

void cmd_line_used() {
  if (CMDRUN == CmdRun::running) CMDRUN = CmdRun::done;
}

// Runs the built-in command whose name is at LIN; an unknown name is reported.
void comand() {
  // The line dispatcher has stepped LIN past the control character: the
  // command line begins just before it.
  Running running(LIN - 1);
  int16_t code = comtyp1(LIN);
  switch (code) {
    case 6: brk_fill(1); break;                       // .fi
    case 7: ti(); break;                              // .ti
    case 8: bp(); break;                              // .bp
    case 9: brk_retracted(); break;                   // .br
    case 10: ce(); break;                             // .ce
    case 11: setstk(LSVAL, 1, 1, 135); break;         // .ls
    case 12: brk_fill(0); break;                      // .nf
    case 13: pl(); break;                             // .pl
    case 14: sp(); break;                             // .sp
    case 15: setp(&PAGESTOP, 1, 0, 1, true); break;   // .st
    case 16: fo(); break;                             // .fo
    case 17: he(); break;                             // .he
    case 18: setstk(M1VAL, 2, 0, 135); break;         // .m1
    case 19: setstk(M2VAL, 2, 0, 135); break;         // .m2
    case 20: margin_trap(M3VAL); break;               // .m3
    case 21: margin_trap(M4VAL); break;               // .m4
    case 22: ignore(); break;                         // .ig
    case 23: break;                                   // ..
    case 24: ne(); break;                             // .ne
    case 25: setp(&FFEED, 1, 0, 1, true); break;      // .ff
    case 26: setchar(SCVAL, 1, 32, 32, 127); break;   // .sc
    case 27: gettl3(LIN, EHEAD, &EH2, &EH3); break;   // .eh
    case 28: gettl3(LIN, OHEAD, &OH2, &OH3); break;   // .oh
    case 29: gettl3(LIN, EFOOT, &EF2, &EF3); break;   // .ef
    case 30: gettl3(LIN, OFOOT, &OF2, &OF3); break;   // .of
    case 31: ab(); break;                             // .ab
    case 32: setchar(TFVAL, 1, 126, 33, 127); break;  // .tf
    case 33: setchar(CFVAL, 1, 94, 33, 127); break;   // .cf
    case 34: setchar(ICVAL, 1, 92, 33, 127); break;   // .ic
    case 35: ocode(); break;                          // .ou
    case 36: adjust(); break;                         // .ad
    case 37: JUSTIFY = 0; break;                      // .na
    case 38: getfr(); break;                          // .fr
    case 39: insert(); break;                         // .ds
    case 40:                                          // .de
    case 41: mappend(code); break;                    // .am
    case 42: dovar(); break;                          // .nr
    case 43:                                          // .di
    case 44: dappend(code); break;                    // .da
    case 45: source(); break;                         // .so
    case 46: getot(); break;                          // .ot
    case 47: tm_text(); break;                        // .tm
    case 48: bj(); break;                             // .bj
    case 49: assignfmt(); break;                      // .af
    case 50: setp(&CZSUB, 154, 0, 255, true); break;  // .^z
    case 51: rlcmd(); break;                          // .rl
    case 52: ev(); break;                             // .ev
    case 53: rmdef(); break;                          // .rm
    case 54: rndef(); break;                          // .rn
    case 55: pm(); break;                             // .pm
    case 56: exitm(".mc not implemented yet!\n");     // .mc
    case 57: nm(); break;                             // .nm
    case 58: arg1(); break;                           // .nn
    case 59: exitm(".pc not implemented yet!\n");     // .pc
    case 60: setp(&dotO, 0, 0, 70); break;            // .po
    case 61: setchar(&LCVAL, 0, 32, 32, 127); break;  // .lc
    case 62: setchar(&TCVAL, 0, 32, 32, 127); break;  // .tc
    case 63: wh(); break;                             // .wh
    case 64: ch(); break;                             // .ch
    case 65: itset(); break;                          // .it
    case 66: EMset(); break;                          // .em
    case 67: dtset(); break;                          // .dt
    case 68: tl(); break;                             // .tl
    case 69: go(); break;                             // .go
    default: unknown(); break;                        // 5: no such command
  }
}
