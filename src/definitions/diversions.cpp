// diversions.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void dappend(int16_t code) {
  (void)code;
}

void divert(const char* text) {
  (void)text;
}

void enddiv() {
}

void dtset() {
}

int16_t div_trapline() {
  return 0;
}

const char* div_trapmacro() {
  return nullptr;
}
