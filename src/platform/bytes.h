// bytes.h -- tests on eight bytes at a time, for the scans over input and
// print lines that look for the few bytes needing a rule of their own.
//
// Each test returns a word that is nonzero exactly when some byte of x passes
// it; which byte is found by looking at the eight bytes one by one.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace bytes {

// The scans that find the first marked byte of a word from its lowest set
// bit need the bytes in a little-endian machine's order; elsewhere they take
// their portable path, one byte at a time.  A build with
// TAVIX_PORTABLE_SCANS takes the portable path here too, so that the suite
// runs it (CI builds one).
#ifdef TAVIX_PORTABLE_SCANS
constexpr bool LOW_BYTE_FIRST = false;
#else
constexpr bool LOW_BYTE_FIRST = std::endian::native == std::endian::little;
#endif

constexpr uint64_t ONES = 0x0101010101010101ULL;
constexpr uint64_t HIGHS = 0x8080808080808080ULL;

// The eight bytes at p as one word (any alignment).
inline uint64_t load8(const void* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Stores x as the eight bytes at p.
inline void store8(void* p, uint64_t x) { std::memcpy(p, &x, sizeof x); }

// Some byte of x is below n (1 <= n <= 128).
inline uint64_t below(uint64_t x, unsigned n) { return (x - ONES * n) & ~x & HIGHS; }

// Some byte of x is above n (n <= 127).
inline uint64_t above(uint64_t x, unsigned n) {
  return (((x & ~HIGHS) + ONES * (127 - n)) | x) & HIGHS;
}

// The high bit of every zero byte of x, and of no other byte.
inline uint64_t zeros(uint64_t x) { return ~(((x & ~HIGHS) + ~HIGHS) | x) & HIGHS; }

// Some byte of x equals c.
inline uint64_t equal(uint64_t x, unsigned char c) { return below(x ^ (ONES * c), 1); }

}  // namespace bytes
