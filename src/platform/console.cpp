// console.cpp -- the run's standard streams; standard input as the console:
// the page pause and line input; standard error through a stream that counts
// the bytes of the messages.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

// Next byte of standard input as DOS text, its newlines counted.
int Platform::stdin_getc() {
  if (stdin_closed && console_in() == stdin) {
    read_error = EBADF;
    return EOF;
  }
  int c = dos_getc(console_in(), &read_error);
  if (c == '\n') newlines++;
  return c;
}

namespace {

// Waits for one key on the terminal without echo and without line editing.
// Returns 0 when the terminal can't be used, so that the caller falls back to
// reading standard input.
int tty_key() {
  FILE* tty = std::fopen("/dev/tty", "rb");
  if (!tty) return 0;
  int fd = fileno(tty);
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    std::fclose(tty);
    return 0;
  }
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  unsigned char key;
  ssize_t got = read(fd, &key, 1);
  (void)got;
  tcsetattr(fd, TCSANOW, &saved);
  std::fclose(tty);
  return 1;
}
}  // namespace

void Platform::wait_key() {
  std::fflush(console_err());
  if (isatty(fileno(console_in())) && tty_key()) return;
  stdin_getc();
}

int Platform::read_line(char* buf, size_t cap) {
  std::fflush(console_err());
  if (cap == 0) return LINE_PARTIAL;
  size_t n = 0;
  int c = stdin_getc();
  if (c == EOF) {
    buf[0] = 0;
    return LINE_EOF;
  }
  long nuls = 0;
  for (;;) {
    if (c == '\n' || c == EOF) break;
    if (c == 0) {
      if (++nuls >= NULRUN) {
        read_error = NOT_TEXT;
        buf[0] = 0;
        return LINE_EOF;
      }
      c = stdin_getc();
      continue;
    }
    nuls = 0;
    if (n + 1 >= cap) {
      std::ungetc(c, console_in());
      buf[n] = 0;
      return LINE_PARTIAL;
    }
    buf[n++] = static_cast<char>(c);
    c = stdin_getc();
  }
  buf[n] = 0;
  return LINE_WHOLE;
}

// The end of a run: what its counted standard error holds goes on to the
// process's, and the read-ahead buffers are released.
Platform::~Platform() {
  if (counted_stderr) std::fclose(counted_stderr);
  for (InFile& f : slots) delete[] f.buf;
}

#if defined(__GLIBC__)
namespace {
// The counted standard error of a run writes through the process's and adds
// the bytes to the count (the cookie).
ssize_t write_counted(void* cookie, const char* buf, size_t n) {
  *static_cast<long long*>(cookie) += static_cast<long long>(n);
  std::fwrite(buf, 1, n, stderr);
  // A message that could not be written is lost all the same; the stream
  // goes on counting what it is given.
  return static_cast<ssize_t>(n);
}
}  // namespace

void Platform::count_errors() {
  if (counted_stderr != nullptr) return;
  cookie_io_functions_t io{nullptr, write_counted, nullptr, nullptr};
  FILE* counted = fopencookie(&errors_written, "w", io);
  if (counted == nullptr) return;
  std::fflush(stderr);
  counted_stderr = counted;
}

long long Platform::process_error_bytes() const { return errors_written; }
#else
// Without glibc's cookie streams the process's standard error can't be made
// to count: the bytes counted are those it holds where it is a file (the
// playground's messages file), its position.
void Platform::count_errors() {}

long long Platform::process_error_bytes() const {
  const long at = std::ftell(stderr);
  return at > 0 ? at : 0;
}
#endif

// ---- the standard streams, and those in memory

// What a stream in memory collects, and the bytes written to it.
struct MemoryStreams::Sink {
  std::string own;              // the bytes, unless another string is given
  std::string* bytes = &own;
  long long written = 0;
  FILE* fp = nullptr;

  static ssize_t write(void* cookie, const char* buf, size_t n) {
    Sink* s = static_cast<Sink*>(cookie);
    s->bytes->append(buf, n);
    s->written += static_cast<long long>(n);
    return static_cast<ssize_t>(n);
  }
  // A sink opened by string_stream goes with its stream.
  static int close_owned(void* cookie) {
    delete static_cast<Sink*>(cookie);
    return 0;
  }
  // The output of a run is closed at its end (close_output_file): what it holds
  // stays for the owner.
  static int close_kept(void* cookie) {
    static_cast<Sink*>(cookie)->fp = nullptr;
    return 0;
  }

  static FILE* open(Sink* s, bool owned) {
    cookie_io_functions_t io{nullptr, write, nullptr, owned ? close_owned : close_kept};
    s->fp = fopencookie(s, "w", io);
    return s->fp;
  }
};

MemoryStreams::MemoryStreams(const std::string& input)
    : in_(memory_input(input)), out_(new Sink), err_(new Sink) {
  Sink::open(out_, false);
  Sink::open(err_, false);
}

MemoryStreams::~MemoryStreams() {
  if (in_) std::fclose(in_);
  for (Sink* s : {out_, err_}) {
    if (s->fp) std::fclose(s->fp);
    delete s;
  }
}

std::string MemoryStreams::output() {
  if (out_->fp) std::fflush(out_->fp);
  return out_->own;
}

std::string MemoryStreams::errors() {
  if (err_->fp) std::fflush(err_->fp);
  return err_->own;
}

FILE* string_stream(std::string* bytes) {
  auto* s = new MemoryStreams::Sink;
  s->bytes = bytes;
  FILE* f = MemoryStreams::Sink::open(s, true);
  if (!f) delete s;
  return f;
}

FILE* Platform::console_in() const { return memory && memory->in_ ? memory->in_ : stdin; }
// Null once the output in memory has been closed at the end of the run.
FILE* Platform::console_out() const { return memory ? memory->out_->fp : stdout; }
FILE* Platform::console_err() const {
  if (memory) return memory->err_->fp;
  return counted_stderr ? counted_stderr : stderr;
}

long long Platform::error_bytes() const {
  if (memory && memory->err_->fp) return memory->err_->written;
  return process_error_bytes();
}

namespace {
// Whether the process was started with standard input closed.  The
// descriptor is the process's: it is looked at once, by the first run that
// asks, and descriptor 0 is then taken by /dev/null (the lowest free one).
bool stdin_closed_at_start() {
  static const bool closed = [] {
    if (fcntl(0, F_GETFD) != -1 || errno != EBADF) return false;
    const int fd = open("/dev/null", O_RDONLY);
    (void)fd;  // reads of standard input fail all the same (stdin_getc)
    return true;
  }();
  return closed;
}
}  // namespace

void Platform::guard_closed_stdin() {
  if (memory) return;
  stdin_closed = stdin_closed_at_start();
}

int Platform::take_stdin_error() {
  int err = read_error;
  read_error = 0;
  return err;
}

void Platform::discard_line() {
  int c;
  do c = stdin_getc();
  while (c != '\n' && c != EOF);
}
