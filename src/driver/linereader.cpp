// linereader.cpp -- (stub, to be written)
#include "driver/driver.h"
#include <cstdlib>

char* fgets3() {
  return nullptr;
}

int readonly(char* name) {
  (void)name;
  return 0;
}
