// records.cpp -- definition records: heap blocks of a link word, a name and a
// payload, each with a serial number that the listings print as its address.
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "definitions/definitions.h"

namespace {
// Every block is preceded by a header holding its serial; the header keeps the
// record itself aligned like any heap block.
struct alignas(std::max_align_t) RecHeader {
  unsigned serial;
  size_t size;  // bytes of the record proper, as requested
};
unsigned next_serial = 1;

// A filter of the names ever given to records of each list.  Every command
// line asks whether its name is a macro, and every escape whether its name is
// a register or a string: a name the filter has never seen is known to be
// absent without a walk through a list that may hold many thousands of
// records.  Names are never taken out (a removed or renamed record leaves its
// marks), so the filter only ever answers "perhaps" more often than needed.
constexpr size_t FILTERBITS = size_t{1} << 20;
struct NameFilter {
  std::bitset<FILTERBITS> bits;
  // Some name has been added since the filter was last emptied: a run that
  // defined nothing (and the start of the program) leaves the 128 KB of
  // bits untouched, so that start-up costs neither the clearing nor the
  // pages.
  bool used = false;

  static std::pair<size_t, size_t> marks(const char* name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
      h = (h ^ *p) * 1099511628211ull;
    return {static_cast<size_t>(h % FILTERBITS), static_cast<size_t>((h >> 32) % FILTERBITS)};
  }
  void add(const char* name) {
    auto [a, b] = marks(name);
    used = true;
    bits.set(a);
    bits.set(b);
  }
  bool maybe(const char* name) const {
    auto [a, b] = marks(name);
    return bits.test(a) && bits.test(b);
  }
};
NameFilter filters[3];  // SLINK, MLINK, RLINK

NameFilter* filter_of(const char* head) {
  if (head == SLINK) return &filters[0];
  if (head == MLINK) return &filters[1];
  if (head == RLINK) return &filters[2];
  return nullptr;
}
}  // namespace

void rec_named(const char* head, const char* name) {
  if (NameFilter* f = filter_of(head)) f->add(name);
}

bool rec_maybe(const char* head, const char* name) {
  const NameFilter* f = filter_of(head);
  return !f || f->maybe(name);
}

void rec_restart() {
  for (NameFilter& f : filters) {
    if (f.used) f.bits.reset();
    f.used = false;
  }
  next_serial = 1;
}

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

bool ascii_name(const char* name, const char* cmd) {
  if (!beyond_ascii()) return true;
  for (const char* p = name; *p; p++)
    if (static_cast<unsigned char>(*p) >= 128) {
      // Under --utf8 the name is shown as it was typed.
      char shown[3 * LINESIZE];
      typed_text(name, shown, sizeof shown);
      message("name <%s> is not ASCII; %s ignored\n", shown, cmd);
      return false;
    }
  return true;
}

char* rec_before(char* head, const char* rec) {
  for (char* p = head; p; p = rec_link(p))
    if (rec_link(p) == rec) return p;
  return nullptr;
}
