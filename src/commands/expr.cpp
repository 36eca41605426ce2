// expr.cpp -- (stub, to be written)
#include "commands/commands.h"
#include <cstdlib>

int16_t get_val2(const char* start, char* sign, const char** end) {
  (void)start;
  (void)sign;
  (void)end;
  return 0;
}

void setnxtval(const char** pos, int16_t* var, int16_t def, int16_t lo, int16_t hi) {
  (void)pos;
  (void)var;
  (void)def;
  (void)lo;
  (void)hi;
}

int16_t expr() {
  return 0;
}
