// codes.cpp -- (stub, to be written)
#include "output/output.h"
#include <cstdlib>

int getcode(char* rec) {
  (void)rec;
  return 0;
}

int16_t value(int16_t base, const char* word) {
  (void)base;
  (void)word;
  return 0;
}

int16_t digit(char c) {
  (void)c;
  return 0;
}

void outstr(const char* rec) {
  (void)rec;
}

void getot() {
}

void ocode() {
}

void getfr() {
}
