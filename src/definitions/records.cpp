// records.cpp -- definition records: heap blocks of a link word, a name and a
// payload, each with a serial number that the listings print as its address.
#include <cstdlib>
#include <cstring>

#include "definitions/definitions.h"

namespace {
// Every block is preceded by a header holding its serial; the header keeps the
// record itself aligned like any heap block.
struct alignas(std::max_align_t) RecHeader {
  unsigned serial;
  size_t size;  // bytes of the record proper, as requested
};
unsigned next_serial = 1;
}  // namespace

char* rec_alloc(size_t size) {
  if (size < sizeof(char*) + 1) size = sizeof(char*) + 1;
  void* raw = std::malloc(sizeof(RecHeader) + size);
  if (!raw) return nullptr;
  auto* h = static_cast<RecHeader*>(raw);
  h->serial = next_serial++;
  h->size = size;
  char* rec = reinterpret_cast<char*>(h + 1);
  std::memset(rec, 0, size);
  return rec;
}

void rec_free(char* rec) {
  if (rec) std::free(reinterpret_cast<RecHeader*>(rec) - 1);
}

unsigned rec_id(const char* rec) {
  if (rec == SLINK || rec == MLINK || rec == RLINK) return 0;
  return (reinterpret_cast<const RecHeader*>(rec) - 1)->serial;
}

size_t rec_size(const char* rec) {
  if (rec == SLINK || rec == MLINK || rec == RLINK) return HEADSIZE;
  return (reinterpret_cast<const RecHeader*>(rec) - 1)->size;
}

char* rec_link(const char* rec) {
  char* next;
  std::memcpy(&next, rec, sizeof next);
  return next;
}

void rec_setlink(char* rec, char* next) { std::memcpy(rec, &next, sizeof next); }

char* rec_name(char* rec) { return rec + sizeof(char*); }

char* rec_payload(char* rec) {
  char* n = rec_name(rec);
  return n + std::strlen(n) + 1;
}

int16_t get16(const char* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void put16(char* p, int16_t v) { std::memcpy(p, &v, sizeof v); }
