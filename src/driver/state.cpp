// state.cpp -- storage of the formatter state register, and set_start_values,
// the one place that gives every variable the value in force when the run
// begins.
#include "driver/state.h"

#include <cstring>

#include "commands/commands.h"
#include "format/format.h"
#include "platform/platform.h"

// ---- Input, lines and files

// ---- Commands, expressions and the ruler
const char* xptr;
const char* saveptr;
int16_t SPVAL;
char RULER[LINESIZE];
int16_t LCVAL;
int16_t TCVAL;
int16_t CFVAL[4];

// ---- Indents, margins and the page
int16_t INVAL;
int16_t RMVAL;

int16_t INVALs[4], RMVALs[4];
char RULERs[4][LINESIZE];

// ---- Line output and the printer

namespace {
template <class T, size_t N>
void zero(T (&a)[N]) {
  std::memset(a, 0, sizeof a);
}

void stack(int16_t (&s)[4], int16_t v) { s[0] = s[1] = s[2] = s[3] = v; }
}  // namespace

// Pointers that held streams or heap blocks are simply cleared here: what they
// held is closed and released by reset_state before.
void set_start_values() {
  // ---- Input, lines and files

  // ---- Commands, expressions and the ruler
  xptr = saveptr = nullptr;
  SPVAL = 0;
  redoRR();  // the default ruler, which gives INVAL 0 and RMVAL 66 as below
  LCVAL = '.';
  TCVAL = ' ';
  stack(CFVAL, 94);

  // ---- Indents, margins and the page
  INVAL = 0;
  RMVAL = 66;

  // ---- Line output and the printer

  // ---- The environment save slots: all four start as copies of the
  // environment's start values above.
  for (int16_t ev = 0; ev < 4; ev++) chgenv_globals(ev, -1);
}

namespace {
// The start values are in force from the moment the program is loaded.
[[maybe_unused]] const bool loaded = (set_start_values(), true);
}  // namespace
