// cmdtable.cpp -- (stub, to be written)
#include "commands/commands.h"
#include <cstdlib>

int16_t comtyp1(const char* p) {
  (void)p;
  return 0;
}
