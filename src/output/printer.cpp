// printer.cpp -- (stub, to be written)
#include "output/output.h"
#include <cstdlib>

int16_t class_(char c) {
  (void)c;
  return 0;
}

void cputc(int c, FILE* fp) {
  (void)c;
  (void)fp;
}

void printout(int numbered) {
  (void)numbered;
}

void padv() {
}

void flp(int16_t row, int final) {
  (void)row;
  (void)final;
}

void prpass(int16_t row, int final) {
  (void)row;
  (void)final;
}

int16_t lbc(int16_t row, const char* s) {
  (void)row;
  (void)s;
  return 0;
}

int retype() {
  return 0;
}

void initxu() {
}

void trch(char c) {
  (void)c;
}

void pcont(char c) {
  (void)c;
}

void fraction() {
}

void whole() {
}
