// titles.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void gettl3(char* line, char* buf, char** p2, char** p3) {
  (void)line;
  (void)buf;
  (void)p2;
  (void)p3;
}

void title3(char* line, int16_t pagenum, int16_t fmt, int16_t width) {
  (void)line;
  (void)pagenum;
  (void)fmt;
  (void)width;
}

void puttl3(const char* l, const char* c, const char* r, int16_t pagenum, int16_t fmt, int16_t width) {
  (void)l;
  (void)c;
  (void)r;
  (void)pagenum;
  (void)fmt;
  (void)width;
}

void puttl(const char* s, int16_t pagenum, int16_t fmt, int16_t width) {
  (void)s;
  (void)pagenum;
  (void)fmt;
  (void)width;
}

void putnum(int16_t pagenum, int16_t fmt, int16_t width) {
  (void)pagenum;
  (void)fmt;
  (void)width;
}
