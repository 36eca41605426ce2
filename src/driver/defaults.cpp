// defaults.cpp -- reset_state and init_defaults: the start state of every run.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "format/format.h"
#include "output/output.h"
#include "platform/platform.h"

namespace {
// Closes the input files of every source level and an output file.
void close_streams() {
  if (ifp) close_input(ifp);
  for (int16_t k = 0; k < FPTR && k < 4; k++)
    if (FSTACK[k].stream && FSTACK[k].stream != ifp) close_input(FSTACK[k].stream);
  if (ofp && ofp != stdout && ofp != stderr) std::fclose(ofp);
}
}  // namespace

void reset_state() {
  close_streams();
  release_definitions();
  release_codes();
  clear_output_error();
  reset_input();
  set_start_values();
}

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
