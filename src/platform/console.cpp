// console.cpp -- (stub, to be written)
#include "platform/platform.h"
#include <cstdlib>

void wait_key() {
}

int read_line(char* buf, size_t cap) {
  (void)buf;
  (void)cap;
  return 0;
}
