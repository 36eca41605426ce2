// macros.cpp -- (stub, to be written)
#include "definitions/definitions.h"
#include <cstdlib>

void mappend(int16_t code) {
  (void)code;
}

void apatch(char* text) {
  (void)text;
}

char* mpatch(const char* name, char* head) {
  (void)name;
  (void)head;
  return nullptr;
}

char* find(const char* name, char* head) {
  (void)name;
  (void)head;
  return nullptr;
}

char* findany(const char* name) {
  (void)name;
  return nullptr;
}

char* find0(const char* name, char* head) {
  (void)name;
  (void)head;
  return nullptr;
}

char* find0any(const char* name) {
  (void)name;
  return nullptr;
}

void rndef() {
}

void rmdef() {
}

void rm1(const char* name) {
  (void)name;
}

void showm(int16_t mode) {
  (void)mode;
}
