// commands.h -- commands: what the other subsystems may call.
//
//   cmdtable.cpp    the table of two-letter command names and their codes (Cmd,
//                   declared here); comtyp1
//   expr.cpp        get_val2, setnxtval, expr and its levels, amat: arguments
//   setters.cpp     set, setS, setchar, setpage, min, max: parameters, stacks
//                   and page numbers
//   dispatcher.cpp  comand: runs one built-in command; the parameter commands
//   ruler.cpp       redoRR, verifyRR, detab, rlcmd (.rl): the tab ruler
#pragma once

#include <cstdint>

#include "driver/state.h"

namespace tavix {
class Engine;
}

// The commands: the argument scan, the ruler, the command characters
// (expr.cpp, setters.cpp, dispatcher.cpp, ruler.cpp; the engine, driver/engine.h, holds it).
class Commands {
 public:
  explicit Commands(tavix::Engine& e) : e_(e) {}
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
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

// ---- expr.cpp
// First argument of the line at start: value or NOVALUE; *sign gets the sign
// character, *end where the scan stopped.
int16_t get_val2(const char* start, char* sign, const char** end);
// Next argument from *pos, applied to *var with set; absent leaves *var alone.
void setnxtval(const char** pos, int16_t* var, int16_t def, int16_t lo, int16_t hi);
int16_t expr();  // expression at xptr; NOVALUE after a reported error

// ---- setters.cpp
int16_t set(int16_t* var, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);
int16_t setS(int16_t* stk, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);
int16_t setchar(int16_t* var, int stacked, int16_t def, int16_t lo, int16_t hi);
// A page number (.bp, .nr #): no argument gives def, held above lo; an
// absolute argument is held between lo and hi; a relative one moves the
// number from where it stands, held above lo only, so that a number that has
// counted past hi is never sent back to it.
int64_t setpage(int64_t* var, int16_t val, char sign, int64_t def, int64_t lo, int64_t hi);
int16_t min(int16_t a, int16_t b);
int16_t max(int16_t a, int16_t b);

// ---- dispatcher.cpp
void comand();

// ---- ruler.cpp
void redoRR();
int verifyRR(const char* cand);
void detab();
void rlcmd();  // .rl
