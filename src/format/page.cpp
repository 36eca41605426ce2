// page.cpp -- (stub, to be written)
#include "format/format.h"
#include <cstdlib>

void put(char* line) {
  (void)line;
}

void space(int16_t n) {
  (void)n;
}

void need(int16_t n) {
  (void)n;
}

void retract() {
}

void pbcmd(const char* name, int16_t n) {
  (void)name;
  (void)n;
}

void phead() {
}

void pfoot() {
}

void excurs(const char* s, int16_t* top, int16_t* bot) {
  (void)s;
  (void)top;
  (void)bot;
}
