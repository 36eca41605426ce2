// files.cpp -- (stub, to be written)
#include "platform/platform.h"
#include <cstdlib>

FILE* open_output(const char* name) {
  (void)name;
  return nullptr;
}

FILE* open_source(const char* upper, const char* written) {
  (void)upper;
  (void)written;
  return nullptr;
}
