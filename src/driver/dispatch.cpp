// dispatch.cpp -- (stub, to be written)
#include "driver/driver.h"
#include <cstdlib>

void dolns() {
}

void action() {
}

void inaction() {
}

int act2(int flag) {
  (void)flag;
  return 0;
}

void conderr(const char* what) {
  (void)what;
}

int16_t process(ArgRec* rec) {
  (void)rec;
  return 0;
}

void skip_blanks() {
}

void ignore() {
}
