// width.cpp -- (stub, to be written)
#include "format/format.h"
#include <cstdlib>

int16_t strln4(const char* s, int inword, int16_t pagenum, int16_t fmt, int16_t fmtwidth) {
  (void)s;
  (void)inword;
  (void)pagenum;
  (void)fmt;
  (void)fmtwidth;
  return 0;
}
