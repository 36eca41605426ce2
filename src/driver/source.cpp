// source.cpp -- (stub, to be written)
#include "driver/driver.h"
#include <cstdlib>

void source() {
}

void endso() {
}
