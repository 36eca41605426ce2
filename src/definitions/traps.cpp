// traps.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void when() {
}

void changetrap() {
}

void itset() {
}

void EMset() {
}

int16_t dotT(int16_t line) {
  (void)line;
  return 0;
}

void setTRAP() {
}
