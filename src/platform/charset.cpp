// charset.cpp -- text beyond ASCII: input read as UTF-8 or as code page 437
// becomes the printer's own bytes, one byte per character, before anything
// else of the formatter sees it.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace {

// The characters of the bytes 128 to 255 in order of their code, built once,
// for the search of a decoded character's byte.
constexpr auto BY_CHAR = [] {
  std::array<std::pair<char32_t, unsigned char>, 128> t{};
  for (int b = 0; b < 128; b++)
    t[static_cast<size_t>(b)] = {cp437::UPPER_HALF[b], static_cast<unsigned char>(128 + b)};
  std::sort(t.begin(), t.end());
  return t;
}();

constexpr char32_t BOM = 0xFEFF;

}  // namespace

unsigned char printer_byte(char32_t c) {
  if (c < 128) return static_cast<unsigned char>(c);
  auto it = std::lower_bound(BY_CHAR.begin(), BY_CHAR.end(), std::pair<char32_t, unsigned char>{c, 0});
  return it != BY_CHAR.end() && it->first == c ? it->second : 0;
}

void TextDecoder::start(Charset cs) {
  *this = TextDecoder{};
  cs_ = cs;
}

// Ends the sequence being read as malformed: it prints as one "?".
void TextDecoder::broken(DecodedChar& d) {
  need_ = 0;
  first_ = false;
  d.bytes[d.count++] = '?';
  d.malformed = true;
}

// A whole character: its printer byte, "?" when the printer has none; a
// byte-order mark as the first character of the input is dropped.
void TextDecoder::character(char32_t c, DecodedChar& d) {
  const bool first = first_;
  first_ = false;
  if (c == BOM && first) return;
  unsigned char b = printer_byte(c);
  if (b == 0 && c != 0) {
    d.missing = c;
    b = '?';
  }
  d.bytes[d.count++] = b;
}

DecodedChar TextDecoder::feed(unsigned char b) {
  DecodedChar d;
  if (cs_ != Charset::Utf8) {
    d.bytes[d.count++] = b;
    return d;
  }
  if (need_ > 0) {
    if (b >= lo_ && b <= hi_) {
      code_ = (code_ << 6) | (b & 0x3F);
      lo_ = 0x80;
      hi_ = 0xBF;
      if (--need_ == 0) character(code_, d);
      return d;
    }
    // The byte does not continue the sequence: the sequence is malformed,
    // and the byte is read afresh.
    broken(d);
  }
  if (b < 0x80) {
    character(b, d);
    return d;
  }
  // Lead bytes and the range of the byte after them that keeps the code
  // short, outside the surrogates and below U+110000.
  lo_ = 0x80;
  hi_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need_ = 1;
    code_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need_ = 2;
    code_ = b & 0x0F;
    if (b == 0xE0) lo_ = 0xA0;
    if (b == 0xED) hi_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need_ = 3;
    code_ = b & 0x07;
    if (b == 0xF0) lo_ = 0x90;
    if (b == 0xF4) hi_ = 0x8F;
  } else {
    broken(d);
  }
  return d;
}

DecodedChar TextDecoder::finish() {
  DecodedChar d;
  if (need_ > 0) broken(d);
  return d;
}

void utf8_text(const char* s, char* out, size_t cap) {
  if (cap == 0) return;
  size_t n = 0;
  for (; *s; s++) {
    const unsigned char b = static_cast<unsigned char>(*s);
    char seq[3];
    size_t len = 0;
    if (b < 128) {
      seq[len++] = static_cast<char>(b);
    } else {
      const char32_t c = cp437::UPPER_HALF[b - 128];
      if (c < 0x800) {
        seq[len++] = static_cast<char>(0xC0 | (c >> 6));
      } else {
        seq[len++] = static_cast<char>(0xE0 | (c >> 12));
        seq[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      seq[len++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (n + len >= cap) break;
    for (size_t k = 0; k < len; k++) out[n++] = seq[k];
  }
  out[n] = 0;
}

void printer_text(const char* s, char* out, size_t cap) {
  if (cap == 0) return;
  TextDecoder dec;
  dec.start(Charset::Utf8);
  size_t n = 0;
  for (const char* p = s;; p++) {
    const DecodedChar d = *p ? dec.feed(static_cast<unsigned char>(*p)) : dec.finish();
    for (int k = 0; k < d.count && n + 1 < cap; k++) out[n++] = static_cast<char>(d.bytes[k]);
    if (!*p) break;
  }
  out[n] = 0;
}

bool looks_utf8(const unsigned char* s, size_t n, bool whole) {
  TextDecoder dec;
  dec.start(Charset::Utf8);
  bool beyond = false;
  for (size_t k = 0; k < n; k++) {
    if (s[k] >= 0x80) beyond = true;
    if (dec.feed(s[k]).malformed) return false;
  }
  // A sequence cut off where the bytes at hand end may go on after them.
  if (whole && dec.finish().malformed) return false;
  return beyond;
}
