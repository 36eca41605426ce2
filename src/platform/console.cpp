// console.cpp -- standard input as the console: the page pause and line input;
// standard error through a stream that counts the bytes of the messages.
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
long newlines = 0;  // newlines read from standard input
int read_error = 0;  // errno of a failed read of standard input, until taken

// Next byte of standard input as DOS text, its newlines counted.
int stdin_getc() {
  int c = dos_getc(stdin, &read_error);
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
  std::fflush(stderr);
  if (isatty(fileno(stdin)) && tty_key()) return;
  stdin_getc();
}

int read_line(char* buf, size_t cap) {
  std::fflush(stderr);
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
      std::ungetc(c, stdin);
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

#if defined(__GLIBC__) || defined(TAVIX_REPLACEABLE_STDERR)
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
  stderr = counted;
}

long long error_bytes() { return errors_written; }
#else
// Where standard error can't be replaced by a counting stream, the bytes
// counted are those it holds where it is a file, its position.
void count_errors() {}

long long error_bytes() {
  const long at = std::ftell(stderr);
  return at > 0 ? at : 0;
}
#endif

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
