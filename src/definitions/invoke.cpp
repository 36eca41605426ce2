// invoke.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

char* macq1(const char* text) {
  (void)text;
  return nullptr;
}

void pbmac(const char* body, ArgRec* args) {
  (void)body;
  (void)args;
}
