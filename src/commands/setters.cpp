// setters.cpp -- (stub, to be written)
#include "commands/commands.h"
#include <cstdlib>

int16_t set(int16_t* var, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  (void)var;
  (void)val;
  (void)sign;
  (void)def;
  (void)lo;
  (void)hi;
  return 0;
}

int16_t setS(int16_t* stk, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  (void)stk;
  (void)val;
  (void)sign;
  (void)def;
  (void)lo;
  (void)hi;
  return 0;
}

int16_t setchar(int16_t* var, int stacked, int16_t def, int16_t lo, int16_t hi) {
  (void)var;
  (void)stacked;
  (void)def;
  (void)lo;
  (void)hi;
  return 0;
}

void initsk(int16_t* stk, int16_t v) {
  (void)stk;
  (void)v;
}

int16_t min(int16_t a, int16_t b) {
  (void)a;
  (void)b;
  return 0;
}

int16_t max(int16_t a, int16_t b) {
  (void)a;
  (void)b;
  return 0;
}
