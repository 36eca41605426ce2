// main.cpp -- the program's entry: hands the command line to tavix_main.
#include <csignal>

#include "driver/driver.h"

int main(int argc, char** argv) {
  // A reader that closes the output pipe makes the writes fail, which the run
  // reports as a write error, instead of ending the program by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a write past the file-size limit (ulimit -f) fails with "File
  // too large" and is reported like a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  return tavix_main(argc, argv);
}
