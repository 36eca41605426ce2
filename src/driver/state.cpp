// state.cpp -- storage of the formatter state register, and set_start_values,
// the one place that gives every variable the value in force when the run
// begins.
#include "driver/state.h"

#include <cstring>

#include "format/format.h"
#include "platform/platform.h"

// ---- Input, lines and files

int16_t UFs[4], XFs[4], BPOSs[4], MCNTs[4];
char OUTBUF2s[4][LINESIZE];

// ---- Line output and the printer
char OUTBUF2[LINESIZE];
int16_t BPOS;
int16_t UF, XF;
int16_t MCNT;
int16_t SCVAL[4];
int16_t TFVAL[4];
char* TPTR[96];
char* CPTR[96];
int16_t FRVAL;
char* FRSTRING;
char* WHSTRING;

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

  // ---- Line output and the printer
  zero(OUTBUF2);
  BPOS = UF = XF = 0;
  MCNT = 1;
  stack(SCVAL, 32);
  stack(TFVAL, 126);
  zero(TPTR);
  zero(CPTR);
  FRVAL = 1;
  FRSTRING = WHSTRING = nullptr;

  // ---- The environment save slots: all four start as copies of the
  // environment's start values above.
  for (int16_t ev = 0; ev < 4; ev++) chgenv_globals(ev, -1);
}

namespace {
// The start values are in force from the moment the program is loaded.
[[maybe_unused]] const bool loaded = (set_start_values(), true);
}  // namespace
