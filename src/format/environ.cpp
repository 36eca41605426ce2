// environ.cpp -- (stub, to be written)
#include "format/format.h"
#include <cstdlib>

void chgenv(int16_t from, int16_t to) {
  (void)from;
  (void)to;
}
