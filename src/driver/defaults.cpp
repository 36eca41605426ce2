// defaults.cpp -- reset_state: the start state of every run.
#include <cstdio>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "output/output.h"
#include "platform/platform.h"

void reset_state() {
  release_codes();
  reset_runaway_counts();
  reset_stdin_lines();
  reset_where();
  reset_lint();
  set_start_values();
}
