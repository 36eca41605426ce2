// strings.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void insert() {
}

char* find2(const char* name, char* head) {
  (void)name;
  (void)head;
  return nullptr;
}

int transfer(char** s, char** d, char c) {
  (void)s;
  (void)d;
  (void)c;
  return 0;
}

void showit() {
}

void dashes() {
}
