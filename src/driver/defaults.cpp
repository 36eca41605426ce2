// defaults.cpp -- reset_state: the start state of every run.
#include <cstdio>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"
#include "platform/platform.h"

namespace {
// Closes the input files of every source level; standard input read as the
// document "-" stays open, as at the end of the document (input_file): where
// it lies in memory the run's streams close it.
void close_streams() {
  Platform& platform = tavix::current().platform;
  if (ifp && ifp != platform.console_in()) platform.close_input(ifp);
  for (int16_t k = 0; k < FPTR && k < 4; k++)
    if (FSTACK[k].stream && FSTACK[k].stream != ifp && FSTACK[k].stream != platform.console_in())
      platform.close_input(FSTACK[k].stream);
}
}  // namespace

void reset_state() {
  close_streams();
  release_codes();
  reset_input();
  set_start_values();
}
