// registers.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void dovar() {
}

char* regist(const char* name) {
  (void)name;
  return nullptr;
}

void assignfmt() {
}

char* picfmt(const char* fmt, char* target) {
  (void)fmt;
  (void)target;
  return nullptr;
}

int16_t itoC(int16_t n, char* buf, int16_t fmtword, int16_t width) {
  (void)n;
  (void)buf;
  (void)fmtword;
  (void)width;
  return 0;
}

char* itoR(int16_t n, char* buf) {
  (void)n;
  (void)buf;
  return nullptr;
}

char* itoA(int16_t n, char* buf) {
  (void)n;
  (void)buf;
  return nullptr;
}

void showr() {
}

int16_t pagfmt_word() {
  return 0;
}

int16_t pagfmt_width() {
  return 0;
}
