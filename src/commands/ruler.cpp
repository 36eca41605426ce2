// ruler.cpp -- (stub, to be written)
#include "commands/commands.h"
#include <cstdlib>

void redoRR() {
}

int verifyRR(const char* text) {
  (void)text;
  return 0;
}

void detab() {
}

void rlcmd() {
}
