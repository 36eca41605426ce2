// stream.cpp -- the output stream: the file the formatted output goes to
// (standard output, a file named with }name; none under --lint), and the
// bytes of the pages written to it through cputc or cwrite, which drop the
// bytes of pages outside the printed range, replace the byte 26, keep the
// first write error and count the bytes for the runaway bound on output.
// -F's form feed alone is written as it is (form_feed_now).
//
// The bytes are gathered in the stream's own buffer of OUTPUT_BUFFER bytes and
// handed to the file, which has no buffer of its own (unbuffered_output), one
// full buffer at a time: one write each.  A buffer asked of the C library
// with setvbuf and no storage of its own is sized after the file instead
// (4 KB for a pipe), and a run of many megabytes then costs thousands of
// small writes.
#include <cerrno>
#include <cstring>
#include <memory>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"
#include "platform/platform.h"

namespace {

// Printer bytes and error-stream bytes together since the last character
// came from a file or the keyboard.  Text that runs away while printing
// kilobytes at each step (long bold lines, many passes), or listing every
// macro at each step, fills the disk long before the bound on expansions; a
// table printed in bold from one macro call may well make a gigabyte.
constexpr long long MAXOUTPUT = 2LL * 1024 * 1024 * 1024 / RUNAWAY_DIVISOR;

}  // namespace

OutputStream::OutputStream(tavix::Engine& e) : e_(e), buf_(new char[OUTPUT_BUFFER]) {}

// A run that ended without closing its output: a file of its own is closed;
// standard output stays.  What the buffer holds is dropped.
OutputStream::~OutputStream() {
  if (owned_ && fp_) std::fclose(fp_);
}

bool OutputStream::suppressed() const { return e_.page.suppressed(); }

// An output file of the run's own (}name; null: none, --lint) replaces
// standard output; the file it replaces is left alone.
void OutputStream::use(FILE* f) {
  flush();
  if (f) unbuffered_output(f);
  fp_ = f;
  owned_ = true;
}

// Closes the output; 0 when every byte written to it arrived and the close
// succeeded, else the system's error number.
int OutputStream::close() {
  if (!fp_) return 0;
  flush();
  int err = std::ferror(fp_) ? EIO : 0;
  errno = 0;
  if (std::fclose(fp_) != 0) err = errno != 0 ? errno : EIO;
  fp_ = nullptr;
  owned_ = false;
  return err;
}

void OutputStream::put(int c) {
  ++written_;
  if (suppressed() || fp_ == nullptr) return;
  ++sent_;
  int b = c & 0xFF;
  if (b == 26) b = CZSUB & 0xFF;
  byte(static_cast<char>(b));
}

// A byte of a printer code that must arrive as it is: dropped as put drops
// it, but a byte 26 is not replaced.
void OutputStream::exact(int c) {
  ++written_;
  if (suppressed() || fp_ == nullptr) return;
  ++sent_;
  byte(static_cast<char>(c & 0xFF));
}

void OutputStream::write(const char* s, size_t n) {
  written_ += static_cast<long>(n);
  if (suppressed() || fp_ == nullptr) return;
  while (n > 0) {
    const void* z = std::memchr(s, 26, n);
    size_t k = z ? static_cast<size_t>(static_cast<const char*>(z) - s) : n;
    bytes(s, k);
    sent_ += static_cast<long>(k);
    if (k == n) return;
    put(26);  // counted again, as the runaway bound has always counted it
    s += k + 1;
    n -= k + 1;
  }
}

// A byte written as it is, outside the printed page (-F).
void OutputStream::raw(int c) {
  if (!fp_) return;
  byte(static_cast<char>(c));
  ++sent_;
}

void OutputStream::count() {
  output_ += written_;
  written_ = 0;
  check_bound();
}

void OutputStream::check_bound() {
  if (output_ + (e_.platform.error_bytes() - errors_at_input_) > MAXOUTPUT)
    e_.run.runaway(MAXOUTPUT, "bytes of output written");
}

void OutputStream::input_read() {
  output_ = 0;
  errors_at_input_ = e_.platform.error_bytes();
}

// Hands what the buffer holds to the file.
void OutputStream::flush() {
  if (n_ > 0 && fp_ && std::fwrite(buf_.get(), 1, n_, fp_) < n_ && write_errno_ == 0)
    write_errno_ = errno != 0 ? errno : EIO;
  n_ = 0;
}

void OutputStream::set_czsub(int16_t val) { set(&CZSUB, val, '0', 154, 0, 255); }

void OutputStream::byte(char c) {
  if (n_ == OUTPUT_BUFFER) flush();
  buf_[n_++] = c;
}

void OutputStream::bytes(const char* s, size_t n) {
  while (n > 0) {
    if (n_ == OUTPUT_BUFFER) flush();
    const size_t m = n < OUTPUT_BUFFER - n_ ? n : OUTPUT_BUFFER - n_;
    std::memcpy(buf_.get() + n_, s, m);
    n_ += m;
    s += m;
    n -= m;
  }
}

void unbuffered_output(FILE* f) { std::setvbuf(f, nullptr, _IONBF, 0); }
