// defaults.cpp -- reset_state: the start state of every run.
#include <cstdio>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"
#include "platform/platform.h"

void reset_state() {
  release_codes();
  set_start_values();
}
