// lineout.cpp -- (stub, to be written)
#include "output/output.h"
#include <cstdlib>

void putout(char c) {
  (void)c;
}

void blankb(int16_t n) {
  (void)n;
}

void putline(const char* line) {
  (void)line;
}

void putlinout(int numbered) {
  (void)numbered;
}

void offset(char* s, int16_t n) {
  (void)s;
  (void)n;
}
