// start_state.h -- the state of a fresh run for unit tests.  The tests share
// one process, so each starts from the state the program begins with.
#pragma once

#include "definitions/definitions.h"
#include "driver/state.h"

inline void start_state() { reset_state(); }
