// console.cpp -- the run's standard streams; standard input as the console:
// the page pause and line input; standard error through a stream that counts
// the bytes of the messages.
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
long newlines = 0;  // newlines read from standard input
int read_error = 0;  // errno of a failed read of standard input, until taken

// The standard streams in memory that use_streams gave; null: the process's.
MemoryStreams* memory = nullptr;
// Standard error made to count its bytes (count_errors), once per process.
FILE* counted_stderr = nullptr;

// Next byte of standard input as DOS text, its newlines counted.
int stdin_getc() {
  int c = dos_getc(console_in(), &read_error);
  if (c == '\n') newlines++;
  return c;
}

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

void wait_key() {
  std::fflush(console_err());
  if (isatty(fileno(console_in())) && tty_key()) return;
  stdin_getc();
}

int read_line(char* buf, size_t cap) {
  std::fflush(console_err());
  if (cap == 0) return LINE_PARTIAL;
  size_t n = 0;
  int c = stdin_getc();
  if (c == EOF) {
    buf[0] = 0;
    return LINE_EOF;
  }
  for (;;) {
    if (c == '\n' || c == EOF) break;
    if (c == 0) {
      c = stdin_getc();
      continue;
    }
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

long stdin_lines() { return newlines; }

void reset_stdin_lines() { newlines = 0; }

#if defined(__GLIBC__)
namespace {
// The stream standard error was before count_errors, and the bytes written
// through it since.
FILE* error_sink = nullptr;
long long errors_written = 0;

ssize_t write_counted(void*, const char* buf, size_t n) {
  errors_written += static_cast<long long>(n);
  std::fwrite(buf, 1, n, error_sink);
  // A message that could not be written is lost all the same; the stream
  // goes on counting what it is given.
  return static_cast<ssize_t>(n);
}
}  // namespace

void count_errors() {
  if (error_sink != nullptr) return;
  cookie_io_functions_t io{nullptr, write_counted, nullptr, nullptr};
  FILE* counted = fopencookie(nullptr, "w", io);
  if (counted == nullptr) return;
  std::fflush(stderr);
  error_sink = stderr;
  counted_stderr = counted;
}

static long long process_error_bytes() { return errors_written; }
#else
// Without glibc's cookie streams the process's standard error can't be made
// to count: the bytes counted are those it holds where it is a file (the
// playground's messages file), its position.
void count_errors() {}

static long long process_error_bytes() {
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
  if (memory == this) use_streams(nullptr);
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

void use_streams(MemoryStreams* streams) { memory = streams; }

FILE* string_stream(std::string* bytes) {
  auto* s = new MemoryStreams::Sink;
  s->bytes = bytes;
  FILE* f = MemoryStreams::Sink::open(s, true);
  if (!f) delete s;
  return f;
}

FILE* console_in() { return memory && memory->in_ ? memory->in_ : stdin; }
// Null once the output in memory has been closed at the end of the run.
FILE* console_out() { return memory ? memory->out_->fp : stdout; }
FILE* console_err() {
  if (memory) return memory->err_->fp;
  return counted_stderr ? counted_stderr : stderr;
}

long long error_bytes() {
  if (memory && memory->err_->fp) return memory->err_->written;
  return process_error_bytes();
}

int take_stdin_error() {
  int err = read_error;
  read_error = 0;
  return err;
}

void discard_line() {
  int c;
  do c = stdin_getc();
  while (c != '\n' && c != EOF);
}
