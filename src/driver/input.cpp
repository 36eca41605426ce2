// input.cpp -- (stub, to be written)
#include "driver/driver.h"
#include <cstdlib>

void putback(char c) {
  (void)c;
}

void pbstr(const char* s) {
  (void)s;
}

int ngetc(FILE* fp) {
  (void)fp;
  return 0;
}

int kgetc() {
  return 0;
}
