// stream.cpp -- the output stream: every byte of formatted output goes
// through cputc or cwrite, which drop the bytes of pages outside the printed
// range, replace the byte 26, keep the first write error and count the bytes
// for the runaway bound on output.
#include <cerrno>
#include <cstring>

#include "driver/driver.h"
#include "output/output.h"

namespace {

// Bytes sent to the printer (or dropped outside the printed range) since the
// last count_output; handed to the runaway count line by line, so that the
// byte routines only add.
long written = 0;

// errno of the first write to the output that failed, for "Error on writing".
int write_errno = 0;

}  // namespace

// Writes one byte of formatted output, unless the page is suppressed (-O);
// byte 26 is replaced by the substitute CZSUB.
void cputc(int c, FILE* fp) {
  ++written;
  if (SUPPRESS != 0 || fp == nullptr) return;
  int b = c & 0xFF;
  if (b == 26) b = CZSUB & 0xFF;
  if (putc_unlocked(b, fp) == EOF && write_errno == 0) write_errno = errno;
}

// Writes the n bytes of s to the output as cputc would, one after another.
void cwrite(const char* s, size_t n) {
  written += static_cast<long>(n);
  if (SUPPRESS != 0 || ofp == nullptr) return;
  while (n > 0) {
    const void* z = std::memchr(s, 26, n);
    size_t k = z ? static_cast<size_t>(static_cast<const char*>(z) - s) : n;
    if (std::fwrite(s, 1, k, ofp) < k && write_errno == 0) write_errno = errno;
    if (k == n) return;
    cputc(26, ofp);
    s += k + 1;
    n -= k + 1;
  }
}

void count_output() {
  note_output(written);
  written = 0;
}

int output_error() { return write_errno; }

void reset_output_stream() {
  written = 0;
  write_errno = 0;
}
