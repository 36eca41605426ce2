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

// The output stream of the run.  Only the routines of this file touch it.
class OutputStream {
 public:
  // The run's standard output (out), until an output file is named.
  explicit OutputStream(FILE* out = stdout) : fp_(out) {}

  FILE* file() const { return fp_; }

  // An output file of the run's own (}name; null: none, --lint) replaces
  // standard output; the file it replaces is left alone.
  void use(FILE* f) {
    flush();
    if (f) unbuffered_output(f);
    fp_ = f;
    owned_ = true;
  }

  // Closes the output; 0 when every byte written to it arrived and the close
  // succeeded, else the system's error number.
  int close() {
    if (!fp_) return 0;
    flush();
    int err = std::ferror(fp_) ? EIO : 0;
    errno = 0;
    if (std::fclose(fp_) != 0) err = errno != 0 ? errno : EIO;
    fp_ = nullptr;
    owned_ = false;
    return err;
  }

  // A run that ended without closing its output (reset_state): a file of
  // its own is closed; standard output stays.
  void drop() {
    n_ = 0;
    if (owned_ && fp_) std::fclose(fp_);
    fp_ = nullptr;
    owned_ = false;
  }

  void put(int c) {
    ++written_;
    if (SUPPRESS != 0 || fp_ == nullptr) return;
    ++sent_;
    int b = c & 0xFF;
    if (b == 26) b = CZSUB & 0xFF;
    byte(static_cast<char>(b));
  }

  // A byte of a printer code that must arrive as it is: dropped as put drops
  // it, but a byte 26 is not replaced.
  void exact(int c) {
    ++written_;
    if (SUPPRESS != 0 || fp_ == nullptr) return;
    ++sent_;
    byte(static_cast<char>(c & 0xFF));
  }

  void write(const char* s, size_t n) {
    written_ += static_cast<long>(n);
    if (SUPPRESS != 0 || fp_ == nullptr) return;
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
  void raw(int c) {
    if (!fp_) return;
    byte(static_cast<char>(c));
    ++sent_;
  }

  void count() {
    output_ += written_;
    written_ = 0;
    check_bound();
  }

  void check_bound() {
    if (output_ + (tavix::current().platform.error_bytes() - errors_at_input_) > MAXOUTPUT)
      tavix::current().run.runaway(MAXOUTPUT, "bytes of output written");
  }

  void input_read() {
    output_ = 0;
    errors_at_input_ = tavix::current().platform.error_bytes();
  }

  int error() const { return write_errno_; }
  long sent() const { return sent_; }
  bool failed() const { return fp_ && std::ferror(fp_); }

  // Hands what the buffer holds to the file.
  void flush() {
    if (n_ > 0 && fp_ && std::fwrite(buf_.get(), 1, n_, fp_) < n_ && write_errno_ == 0)
      write_errno_ = errno != 0 ? errno : EIO;
    n_ = 0;
  }

 private:
  void byte(char c) {
    if (n_ == OUTPUT_BUFFER) flush();
    buf_[n_++] = c;
  }
  void bytes(const char* s, size_t n) {
    while (n > 0) {
      if (n_ == OUTPUT_BUFFER) flush();
      const size_t m = n < OUTPUT_BUFFER - n_ ? n : OUTPUT_BUFFER - n_;
      std::memcpy(buf_.get() + n_, s, m);
      n_ += m;
      s += m;
      n -= m;
    }
  }
  FILE* fp_;
  bool owned_ = false;             // fp_ was opened by the run (closed by drop)
  // Bytes sent to the printer (or dropped outside the printed range) since the
  // last count; handed to the runaway count line by line, so that the byte
  // routines only add.
  long written_ = 0;
  // Bytes that reached the output (pages outside the printed range left
  // out): the offset of the next byte in the printer stream, for the line map.
  long sent_ = 0;
  int write_errno_ = 0;            // errno of the first write that failed
  long long output_ = 0;           // bytes counted toward MAXOUTPUT
  long long errors_at_input_ = 0;  // error_bytes() when input was last read
  std::unique_ptr<char[]> buf_{new char[OUTPUT_BUFFER]};  // bytes not yet written
  size_t n_ = 0;
};

OutputStream stream;

}  // namespace

void cputc(int c) { stream.put(c); }

void cwrite(const char* s, size_t n) { stream.write(s, n); }

void cputc_exact(int c) { stream.exact(c); }

void count_output() { stream.count(); }

void check_output_bound() { stream.check_bound(); }

void output_input_read() { stream.input_read(); }

int output_error() { return stream.error(); }

long output_offset() { return stream.sent(); }

bool output_failed() { return stream.failed(); }

FILE* output_file() { return stream.file(); }

void use_output_file(FILE* f) { stream.use(f); }

int close_output_file() { return stream.close(); }

void form_feed_now() { stream.raw(12); }

void flush_output() { stream.flush(); }

void unbuffered_output(FILE* f) { std::setvbuf(f, nullptr, _IONBF, 0); }

void reset_output_stream() {
  stream.drop();
  stream = OutputStream{tavix::current().platform.console_out()};
}
