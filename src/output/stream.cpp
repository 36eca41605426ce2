// stream.cpp -- the output stream: every byte of formatted output goes
// through cputc or cwrite, which drop the bytes of pages outside the printed
// range, replace the byte 26, keep the first write error and count the bytes
// for the runaway bound on output.
//
// The bytes are gathered in the stream's own buffer of OUTPUT_BUFFER bytes and
// handed to the output file (ofp, unbuffered: use_output) one full buffer at a
// time, one write each.  A buffer asked of the C library with setvbuf and no
// storage of its own is sized after the file instead (4 KB for a pipe), and a
// run of many megabytes then costs thousands of small writes.
#include <cerrno>
#include <cstring>

#include "driver/driver.h"
#include "output/output.h"

namespace {

class OutputStream {
 public:
  // Bytes of formatted output, counted toward the runaway bound; written
  // unless the page is suppressed.
  void put(int c) {
    ++written_;
    if (SUPPRESS != 0 || ofp == nullptr) return;
    int b = c & 0xFF;
    if (b == 26) b = CZSUB & 0xFF;
    byte(static_cast<char>(b));
  }
  void write(const char* s, size_t n) {
    written_ += static_cast<long>(n);
    if (SUPPRESS != 0 || ofp == nullptr) return;
    while (n > 0) {
      const void* z = std::memchr(s, 26, n);
      const size_t k = z ? static_cast<size_t>(static_cast<const char*>(z) - s) : n;
      bytes(s, k);
      if (k == n) return;
      byte(static_cast<char>(CZSUB & 0xFF));
      s += k + 1;
      n -= k + 1;
    }
  }
  // A byte for the output as it is: neither counted nor dropped.
  void byte(char c) {
    if (fp_ != ofp) flush();
    if (n_ == sizeof buf_) flush();
    buf_[n_++] = c;
  }
  void bytes(const char* s, size_t n) {
    if (fp_ != ofp) flush();
    while (n > 0) {
      if (n_ == sizeof buf_) flush();
      const size_t m = n < sizeof buf_ - n_ ? n : sizeof buf_ - n_;
      std::memcpy(buf_ + n_, s, m);
      n_ += m;
      s += m;
      n -= m;
    }
  }
  // Hands what the buffer holds to the file it was gathered for.
  void flush() {
    if (n_ > 0 && fp_ != nullptr) {
      if (std::fwrite(buf_, 1, n_, fp_) < n_ && write_errno_ == 0)
        write_errno_ = errno != 0 ? errno : EIO;
    }
    n_ = 0;
    fp_ = ofp;
  }
  long take_written() {
    const long w = written_;
    written_ = 0;
    return w;
  }
  int error() const { return write_errno_; }
  void reset() {
    n_ = 0;
    fp_ = nullptr;
    written_ = 0;
    write_errno_ = 0;
  }

 private:
  char buf_[OUTPUT_BUFFER];
  size_t n_ = 0;
  FILE* fp_ = nullptr;  // the file the buffered bytes are for
  // Bytes sent to the printer (or dropped outside the printed range) since
  // the last count_output; handed to the runaway count line by line, so that
  // the byte routines only add.
  long written_ = 0;
  // errno of the first write to the output that failed, for "Error on
  // writing".
  int write_errno_ = 0;
};

OutputStream& stream() {
  static OutputStream s;
  return s;
}

}  // namespace

// Writes one byte of formatted output, unless the page is suppressed (-O);
// byte 26 is replaced by the substitute CZSUB.
void cputc(int c, FILE*) { stream().put(c); }

// Writes the n bytes of s to the output as cputc would, one after another.
void cwrite(const char* s, size_t n) { stream().write(s, n); }

void put_raw(char c) { stream().byte(c); }

void use_output(FILE* fp) {
  stream().flush();
  std::setvbuf(fp, nullptr, _IONBF, 0);
}

void flush_output() { stream().flush(); }

void count_output() { note_output(stream().take_written()); }

int output_error() { return stream().error(); }

void reset_output_stream() { stream().reset(); }
