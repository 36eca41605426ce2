// entry.cpp -- (stub, to be written)
#include "driver/driver.h"
#include <cstdlib>

void exitm(const char* msg) {
  (void)msg;
  std::exit(1);
}

void range(const char* s) {
  (void)s;
}

void gloss() {
}
int tavix_main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
