// main.cpp -- the program's entry: hands the command line to tavix_main.
#include "driver/driver.h"

int main(int argc, char** argv) { return tavix_main(argc, argv); }
