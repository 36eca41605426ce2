// fill.cpp -- (stub, to be written)
#include "format/format.h"
#include <cstdlib>

int getwrd(char* src, char* word) {
  (void)src;
  (void)word;
  return 0;
}

int gwLIN(char* word) {
  (void)word;
  return 0;
}

void text() {
}

void putwrd() {
}

void Brk() {
}

void spread(char* s, int16_t n, int16_t words) {
  (void)s;
  (void)n;
  (void)words;
}

int16_t trunc_bl(char* s) {
  (void)s;
  return 0;
}

void OUTcat(const char* s) {
  (void)s;
}

void OUTSP() {
}

void leadbl(char* line) {
  (void)line;
}

void doTI(char* line) {
  (void)line;
}

void center(char* line) {
  (void)line;
}

void adjust() {
}
