// reader.cpp -- input files read as DOS text through a read-ahead buffer of
// their own: carriage returns dropped, the byte 26 the end of the file.
//
// A file opened by open_input or search_source gets a buffer that is filled
// with read(2) in large pieces, so that the line reader can take a run of
// ordinary characters at once instead of one call per byte.  Any other stream
// (one the caller opened itself) is read with getc under the same rules.
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/bytes.h"
#include "platform/platform.h"

namespace {

// Bytes read from the file per refill.
constexpr size_t READAHEAD = 1 << 15;

}  // namespace

Platform::InFile* Platform::find(FILE* fp) {
  if (last != nullptr && last->fp == fp) return last;
  for (InFile& f : slots)
    if (f.fp == fp) return last = &f;
  return nullptr;
}

void Platform::attach_reader(FILE* fp) {
  if (fp == nullptr) return;
  // A stream at the address of one closed without close_input takes its
  // slot afresh.
  InFile* f = find(fp);
  if (f == nullptr) {
    for (InFile& s : slots)
      if (s.fp == nullptr) {
        f = &s;
        break;
      }
  }
  if (f == nullptr) return;
  if (f->buf == nullptr) f->buf = new (std::nothrow) unsigned char[READAHEAD];
  if (f->buf == nullptr) return;
  f->fp = fp;
  f->pos = f->end = 0;
  f->ended = false;
  f->error = 0;
}

// The read(2) of an input file, or the failure planned for it by
// inject_read_fault.  A file in memory (no descriptor) is read with fread,
// in the same pieces as a file on disk.
long Platform::read_file(FILE* fp, void* buf, size_t n) {
  if (fault_in > 0 && --fault_in == 0) {
    errno = fault_errno;
    return -1;
  }
  const int fd = fileno(fp);
  if (fd < 0) return static_cast<long>(std::fread(buf, 1, n, fp));
  return static_cast<long>(::read(fd, buf, n));
}

void Platform::inject_read_fault(long nth, int err) {
  fault_in = nth;
  fault_errno = err;
}

// Refills f's buffer when it is used up; false at the end of the file.  A
// failed read ends the file too, and its error is kept for take_read_error.
bool Platform::refill(InFile& f) {
  if (f.pos < f.end) return true;
  if (f.ended) return false;
  f.pos = f.end = 0;
  for (;;) {
    const long got = read_file(f.fp, f.buf, READAHEAD);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) f.error = errno != 0 ? errno : EIO;
      f.ended = true;
      return false;
    }
    f.end = static_cast<size_t>(got);
    return true;
  }
}

int dos_getc(FILE* fp, int* error) {
  if (std::ferror(fp)) return EOF;
  for (;;) {
    errno = 0;
    int c = std::getc(fp);
    if (c == EOF && std::ferror(fp)) {
      *error = errno != 0 ? errno : EIO;
      return EOF;
    }
    if (c == '\r') continue;
    if (c == 26) {
      std::ungetc(26, fp);
      return EOF;
    }
    return c;
  }
}

int Platform::take_read_error(FILE* fp) {
  int err = 0;
  if (InFile* f = find(fp)) {
    err = f->error;
    f->error = 0;
  } else {
    err = other_error;
    other_error = 0;
  }
  return err;
}

void Platform::close_input(FILE* fp) {
  if (fp == nullptr) return;
  if (InFile* f = find(fp)) {
    f->fp = nullptr;
    last = nullptr;
  }
  std::fclose(fp);
}

int Platform::read_byte(FILE* fp) {
  InFile* f = find(fp);
  if (f == nullptr) return dos_getc(fp, &other_error);
  for (;;) {
    if (!refill(*f)) return -1;
    unsigned char c = f->buf[f->pos];
    if (c == 26) return -1;  // stays unread: the end stays the end
    f->pos++;
    if (c != '\r') return c;
  }
}

int Platform::read_run(FILE* fp, char* dst, int cap, int esc) {
  InFile* f = find(fp);
  if (f == nullptr || cap <= 0 || !refill(*f)) return 0;
  const unsigned char* p = f->buf + f->pos;
  size_t avail = f->end - f->pos;
  size_t n = static_cast<size_t>(cap) < avail ? static_cast<size_t>(cap) : avail;
  // Only an esc among the characters 32 to 126 can stop a run.
  const bool has_esc = esc >= 32 && esc <= 126;
  const unsigned char e = static_cast<unsigned char>(esc);
  size_t k = 0;
  // Eight bytes at a time are copied whole; where one of them needs a look,
  // the lowest marked byte (always a true one) is found at once: a tab is
  // taken and the scan goes on after it, anything else ends the run.
  if constexpr (bytes::LOW_BYTE_FIRST) {
    while (k + 8 <= n) {
      const uint64_t x = bytes::load8(p + k);
      const uint64_t m = bytes::below(x, 32) | bytes::above(x, 126) | (has_esc ? bytes::equal(x, e) : 0);
      bytes::store8(dst + k, x);
      if (m == 0) {
        k += 8;
        continue;
      }
      k += static_cast<size_t>(std::countr_zero(m) / 8);
      if (p[k] != '\t') {
        f->pos += k;
        return static_cast<int>(k);
      }
      ++k;
    }
  }
  while (k < n) {
    if (k + 8 <= n) {
      const uint64_t x = bytes::load8(p + k);
      if ((bytes::below(x, 32) | bytes::above(x, 126) | (has_esc ? bytes::equal(x, e) : 0)) == 0) {
        std::memcpy(dst + k, p + k, 8);
        k += 8;
        continue;
      }
    }
    const unsigned char c = p[k];
    if ((c < 32 && c != '\t') || c > 126 || (has_esc && c == e)) break;
    dst[k++] = static_cast<char>(c);
  }
  f->pos += k;
  return static_cast<int>(k);
}

size_t Platform::peek_line(FILE* fp, const unsigned char** p, bool* whole) {
  *whole = false;
  InFile* f = find(fp);
  if (f == nullptr) return 0;
  const unsigned char* b = f->buf + f->pos;
  size_t n = 0;
  while (f->pos + n < f->end && b[n] != '\n' && b[n] != 26) n++;
  *whole = f->pos + n < f->end;
  *p = b;
  return n;
}
