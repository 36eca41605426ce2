// commands.h -- commands: what the other subsystems may call.
//
//   cmdtable.cpp    the table of two-letter command names and their codes (Cmd,
//                   declared here); comtyp1
//   expr.cpp        get_val2, setnxtval, expr_at, expr and its levels, amat:
//                   arguments
//   setters.cpp     set, setS, setchar, setpage, min, max: parameters, stacks
//                   and page numbers
//   dispatcher.cpp  comand: runs one built-in command; the parameter commands
//   ruler.cpp       redoRR, verifyRR, detab, rlcmd (.rl), chgenv: the tab ruler
#pragma once

#include <array>
#include <cstdint>

#include "driver/state.h"

namespace tavix {
class Engine;
}

// The commands: the argument scan and the expression evaluator's position,
// the tab ruler with the indent and right margin it gives (swapped with the
// environment), the fill characters of tabs and leaders, the control-function
// character, and the dispatcher that runs the built-in commands.
class Commands {
 public:
  explicit Commands(tavix::Engine& e);
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  // ---- expr.cpp
  // First argument of the line at start: value or NOVALUE; *sign gets the sign
  // character, *end where the scan stopped.
  int16_t get_val2(const char* start, char* sign, const char** end);
  // Next argument from *pos, applied to *var with set; absent leaves *var alone.
  void setnxtval(const char** pos, int16_t* var, int16_t def, int16_t lo, int16_t hi);
  // The expression at s, reported with an echo from s on error (NOVALUE);
  // *end gets where the scan stopped.
  int16_t expr_at(const char* s, const char** end);

  // ---- dispatcher.cpp
  void comand();  // runs the built-in command whose name is at LIN

  // ---- ruler.cpp
  void redoRR();                   // installs the default ruler
  int verifyRR(const char* cand);  // installs cand when it is a ruler; 0 when not
  void detab();                    // expands the tabs and leaders of OUTBUF2
  void rlcmd();                    // .rl
  const char* ruler() const { return ruler_.RULER; }  // the tab ruler, LINESIZE bytes
  int16_t inval() const { return ruler_.INVAL; }      // the indent
  int16_t rmval() const { return ruler_.RMVAL; }      // the right margin
  int16_t lcval() const { return LCVAL; }             // the leader fill character
  // The control-function character (the top of its stack), and the stack.
  int16_t cfval() const { return CFVAL[0]; }
  std::array<int16_t, 4> cfval_stack() const { return {CFVAL[0], CFVAL[1], CFVAL[2], CFVAL[3]}; }

  // The environment's ruler and margins: saves the live ones into slot from
  // (unless -1), then loads slot to (unless -1); both in 0..3 or -1.
  void chgenv(int16_t from, int16_t to);

 private:
  // The first argument of the command line, with its sign character.
  struct Arg {
    int16_t val;
    char sign;
    const char* end;
  };

  // ---- expr.cpp: the evaluator's levels and its error report
  int16_t expr();  // expression at xptr; NOVALUE after a reported error
  int16_t wrap(int v);
  int16_t strtest();
  int16_t expr3();
  int16_t expr2();
  int16_t expr1();
  int16_t expr0();
  void amat(const char* at);
  void report(const char* at);
  bool scan_sign(char* sign);

  // ---- ruler.cpp
  int16_t target_column(int16_t col, const char* s);

  // ---- dispatcher.cpp: the commands it carries out itself
  Arg arg1();
  void setp(int16_t* var, int16_t def, int16_t lo, int16_t hi, bool absolute = false);
  bool brk_interrupted();
  void brk_fill(int16_t fill);
  void ti();
  void ce();
  void pl();
  void ls();
  void margin(int n);
  void margin_trap(int n);
  void bp();
  void sp();
  void go();
  void ne();
  const char* message_text();
  void tm_text();
  [[noreturn]] void ab();
  void ev();
  void pm();
  void nm();
  void he();
  void fo();
  void wh();
  void ch();
  void tl();
  void unknown();

  tavix::Engine& e_;

  // ---- the argument scan
  const char* xptr = nullptr;     // scan position of the expression evaluator
  const char* saveptr = nullptr;  // start of the argument, for the error echo
  // The first divisor found that gives no quotient (zero, or -1 under
  // -32768); null while there is none.  The expression is read to its end
  // first.
  const char* baddiv = nullptr;
  bool wrapped = false;  // some step of the expression wrapped past 16 bits
  int16_t SPVAL = 0;     // last count of .sp and .go

  // ---- the ruler and the margins it gives, one set per environment
  struct Ruler {
    char RULER[LINESIZE] = {};  // tab ruler
    int16_t INVAL = 0;          // indent (column of 'L' in the ruler)
    int16_t RMVAL = 66;         // right margin (length of the ruler)
  };
  Ruler ruler_;                         // the live environment's
  std::array<Ruler, 4> rulers_;         // the save slots, each starting as the default
  int16_t LCVAL = '.';                  // leader fill character
  int16_t TCVAL = ' ';                  // tab fill character
  int16_t CFVAL[4] = {94, 94, 94, 94};  // control-function character stack; '^'
};

// The code of every command, in the order of its fixed number (0 to 69):
// the conditionals and blocks (.if .ie .el .{ .}) first, then none (no
// built-in command of that name), then the rest.  The names are in
// cmdtable.cpp; ".." is dots and ".^z" ctrl_z.
enum class Cmd : int16_t {
  if_ = 0, ie, el, open_block, close_block, none, fi, ti, bp, br, ce, ls, nf, pl,
  sp, st, fo, he, m1, m2, m3, m4, ig, dots, ne, ff, sc, eh, oh, ef, of, ab, tf,
  cf, ic, ou, ad, na, fr, ds, de, am, nr, di, da, so, ot, tm, bj, af, ctrl_z, rl,
  ev, rm, rn, pm, mc, nm, nn, pc, po, lc, tc, wh, ch, it, em, dt, tl, go,
};
static_assert(static_cast<int>(Cmd::none) == 5 && static_cast<int>(Cmd::go) == 69);

// ---- cmdtable.cpp
Cmd comtyp1(const char* p);  // the command named at p, Cmd::none for no command

// ---- setters.cpp
int16_t set(int16_t* var, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);
int16_t setS(int16_t* stk, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);
int16_t setchar(tavix::Engine& e, int16_t* var, int stacked, int16_t def, int16_t lo, int16_t hi);
// A page number (.bp, .nr #): no argument gives def, held above lo; an
// absolute argument is held between lo and hi; a relative one moves the
// number from where it stands, held above lo only, so that a number that has
// counted past hi is never sent back to it.
int64_t setpage(int64_t* var, int16_t val, char sign, int64_t def, int64_t lo, int64_t hi);
int16_t min(int16_t a, int16_t b);
int16_t max(int16_t a, int16_t b);
