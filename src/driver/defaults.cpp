// defaults.cpp -- init_defaults: the start state of every run.
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "format/format.h"
#include "output/output.h"

void init_defaults() {
  initsk(LSVAL, 1);
  initsk(PLVAL, 66);
  initsk(M1VAL, 2);
  initsk(M2VAL, 2);
  initsk(M3VAL, 2);
  initsk(M4VAL, 2);
  initsk(SCVAL, 32);
  initsk(TFVAL, 126);
  initsk(CFVAL, 94);
  initsk(ICVAL, 92);
  initsk(EVVAL, 0);
  initxu();
  redoRR();
  // All four environments start as copies of the default state.
  for (int16_t ev = 0; ev < 4; ev++) chgenv(ev, -1);
  setTRAP();
  OUTBUF[0] = OHEAD[0] = EHEAD[0] = OFOOT[0] = EFOOT[0] = 0;
  for (int i = 0; i < 96; i++) CPTR[i] = TPTR[i] = nullptr;
  OUTBUF2[0] = 0;
  std::memset(DBUF, 0, sizeof DBUF);
  KLINE[0] = 0;
  KPTR = KLINE;
  rec_setlink(SLINK, nullptr);
  rec_setlink(MLINK, nullptr);
  rec_setlink(RLINK, nullptr);
  SLINK[HEADSIZE - 1] = MLINK[HEADSIZE - 1] = RLINK[HEADSIZE - 1] = 0;
  DIVERTING = 0;
  DLINES = 0;
}
