// setters.cpp -- setting parameters from a command argument, and the
// four-entry value stacks.
//
// No argument (NOVALUE) means the default, or for a stack a pop back to the
// previous value; a sign character '+' or '-' asks for a relative change; the
// result is then forced into the parameter's bounds.
#include <cstdio>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/engine.h"

int16_t min(int16_t a, int16_t b) { return a < b ? a : b; }

int16_t max(int16_t a, int16_t b) { return a > b ? a : b; }

// Plain parameter.  The upper bound is applied first, so when the bounds are
// crossed the lower bound wins.
int16_t set(int16_t* var, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  if (val == NOVALUE) {
    *var = def;
  } else if (sign == '+') {
    *var = static_cast<int16_t>(*var + val);
  } else if (sign == '-') {
    *var = static_cast<int16_t>(*var - val);
  } else {
    *var = val;
  }
  *var = min(*var, hi);
  *var = max(*var, lo);
  return *var;
}

int64_t setpage(int64_t* var, int16_t val, char sign, int64_t def, int64_t lo, int64_t hi) {
  if (val == NOVALUE)
    *var = def;
  else if (sign == '+')
    *var += val;
  else if (sign == '-')
    *var -= val;
  else if (val > hi)
    *var = hi;
  else
    *var = val;
  if (*var < lo) *var = lo;
  return *var;
}

// Value stack: entry 0 is current, 1..3 are the earlier values, newest first.
// The lower bound is applied first, so when the bounds are crossed the upper
// bound wins.
int16_t setS(int16_t* stk, int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  if (val == NOVALUE) {  // pop; the bottom refills with the default
    stk[0] = stk[1];
    stk[1] = stk[2];
    stk[2] = stk[3];
    stk[3] = def;
  } else {  // push; a relative change applies to the value that was current
    stk[3] = stk[2];
    stk[2] = stk[1];
    stk[1] = stk[0];
    if (sign == '+')
      stk[0] = static_cast<int16_t>(stk[0] + val);
    else if (sign == '-')
      stk[0] = static_cast<int16_t>(stk[0] - val);
    else
      stk[0] = val;
  }
  stk[0] = max(stk[0], lo);
  stk[0] = min(stk[0], hi);
  return stk[0];
}

// Character parameter: the argument is the first character after the command
// name, taken literally (a '+' or '-' selects that character itself).
int16_t setchar(tavix::Engine& e, int16_t* var, int stacked, int16_t def, int16_t lo, int16_t hi) {
  const char* lin = e.input.lin();
  const char* p = lin;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') p++;
  while (*p == ' ' || *p == '\t' || *p == '\n') p++;
  // Under --utf8 and --cp437 a printer character above 127 is never a flag,
  // escape, fill or unpaddable-space character: the command has no effect.
  if (e.input.beyond_ascii() && static_cast<unsigned char>(*p) >= 128) {
    e.run.message("the character of .%.2s is not ASCII; ignored\n", lin);
    return stacked ? var[0] : *var;
  }
  int16_t val = *p ? static_cast<int16_t>(static_cast<signed char>(*p)) : NOVALUE;
  if (stacked) return setS(var, val, '0', def, lo, hi);
  return set(var, val, '0', def, lo, hi);
}

