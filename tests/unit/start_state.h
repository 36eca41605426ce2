// start_state.h -- the state of a fresh run for unit tests.  The tests share
// one process, and init_defaults leaves the variables that have fixed start
// values alone, so what earlier tests left in them is cleared here first.
#pragma once

#include "definitions/definitions.h"
#include "driver/state.h"

inline void start_state() {
  OUTBUF[0] = GPWBUF[0] = OUTBUF2[0] = 0;
  OUTPOS = OUTW = OUTWRDS = OUTTOP = OUTBOT = BPOS = 0;
  FILL = JUSTIFY = DOTJ = 1;
  TIVAL = CEVAL = SENTENCE = DIR = 0;
  MCNT = 1;
  UF = XF = 0;
  dotO = 0;
  VLINENO = -1;
  CURPAG = 0;
  NEWPAG = 1;
  DIVERTING = 0;
  PAGFMT[0] = PAGFMT[1] = ' ';
  put16(PAGFMT + 2, 1);
  BACKBUF = BACKBUF0;
  BBSIZ = BACKSIZE;
  BINP = 0;
  KEYBD = 0;
  INPUTlns = 0;
  FPTR = 0;
  init_defaults();
}
