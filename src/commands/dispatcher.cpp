// dispatcher.cpp -- (stub, to be written)
#include "commands/commands.h"
#include <cstdlib>

void comand() {
}
