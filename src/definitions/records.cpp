// records.cpp -- definition records: heap blocks of a link word, a name and a
// payload, each with a serial number that the listings print as its address;
// the lists they are linked into, and the index of their names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

#include "definitions/definitions.h"
#include "driver/engine.h"

namespace {
// Every block is preceded by a header: its serial, and its place in its list
// and among the records of its name, which the index of names below uses.
// The header keeps the record itself aligned like any heap block.
struct alignas(std::max_align_t) RecHeader {
  char* back;       // the record before this one in its list (the head for the newest)
  char* older;      // the next record of the same name further down the list
  char* newer;      // the one before it of the same name
  uint64_t place;   // order in the list: the larger, the nearer the head
  uint32_t serial;
  uint32_t size;    // bytes of the record proper, as requested
  int list;         // 0 to 2: SLINK, MLINK, RLINK; -1 in no list
};

RecHeader& hdr(const char* rec) {
  return *(reinterpret_cast<RecHeader*>(const_cast<char*>(rec)) - 1);
}

// Places of records put at the front lie FRONTSTEP apart; a record put
// behind another takes a place at most NEXTSTEP below it, so that a chain of
// blocks growing at its end finds room for a million blocks.
constexpr uint64_t FRONTSTEP = uint64_t{1} << 40;
constexpr uint64_t NEXTSTEP = uint64_t{1} << 20;
}  // namespace

// The index of one list (ListIndex) holds the newest record of every name in
// it, and the place given to the last record put at its front.  A record's
// place lies between those of its neighbours, so that the order of two
// records of the same name is known without a walk: the records of a name are
// chained from the newest down, and every look-up, removal and renaming takes
// constant time on average however many records the list holds.  The list
// itself, its order and its shadowed records are what they were without the
// index.

char* Definitions::head_of(int list) { return list == 0 ? SLINK : list == 1 ? MLINK : RLINK; }

const char* Definitions::head_of(int list) const {
  return list == 0 ? SLINK : list == 1 ? MLINK : RLINK;
}

const char* Definitions::front(Head list) const { return head_of(static_cast<int>(list)); }

// Gives the records of the list places FRONTSTEP apart again, the newest
// highest: after many records put at the front, or when no place is left
// between two neighbours.
void Definitions::renumber(int list) {
  uint64_t n = 0;
  for (char* r = rec_link(head_of(list)); r; r = rec_link(r)) n++;
  uint64_t place = n * FRONTSTEP;
  lists[list].top = place;
  for (char* r = rec_link(head_of(list)); r; r = rec_link(r)) {
    hdr(r).place = place;
    place -= FRONTSTEP;
  }
}

// The place for a record linked in behind prev (the head: at the front).
uint64_t Definitions::place_behind(int list, char* head, char* prev) {
  ListIndex& ix = lists[list];
  for (;;) {
    if (prev == head) {
      if (ix.top <= UINT64_MAX - FRONTSTEP) return ix.top += FRONTSTEP;
    } else {
      const char* next = rec_link(prev);
      const uint64_t hi = hdr(prev).place;
      const uint64_t lo = next ? hdr(next).place : 0;
      uint64_t step = (hi - lo) / 2;
      if (step > NEXTSTEP) step = NEXTSTEP;
      if (step > 0) return hi - step;
    }
    renumber(list);
  }
}

void Definitions::join_name(int list, char* rec) {
  RecHeader& h = hdr(rec);
  h.newer = h.older = nullptr;
  auto& newest = lists[list].newest;
  auto it = newest.find(std::string_view(rec_name(rec)));
  if (it == newest.end()) {
    newest.emplace(rec_name(rec), rec);
    return;
  }
  char* p = it->second;
  if (h.place > hdr(p).place) {
    h.older = p;
    hdr(p).newer = rec;
    it->second = rec;
    return;
  }
  while (hdr(p).older && hdr(hdr(p).older).place > h.place) p = hdr(p).older;
  h.older = hdr(p).older;
  h.newer = p;
  if (h.older) hdr(h.older).newer = rec;
  hdr(p).older = rec;
}

void Definitions::leave_name(int list, char* rec) {
  RecHeader& h = hdr(rec);
  if (h.older) hdr(h.older).newer = h.newer;
  if (h.newer) {
    hdr(h.newer).older = h.older;
  } else {
    auto& newest = lists[list].newest;
    auto it = newest.find(std::string_view(rec_name(rec)));
    if (it != newest.end()) {
      if (h.older)
        it->second = h.older;
      else
        newest.erase(it);
    }
  }
  h.newer = h.older = nullptr;
}

// The store ends with the run: every record of the three lists is released.
Definitions::~Definitions() {
  for (int list = 0; list < 3; list++) {
    char* r = rec_link(head_of(list));
    rec_setlink(head_of(list), nullptr);
    while (r) {
      char* next = rec_link(r);
      stored -= static_cast<long long>(sizeof(RecHeader) + hdr(r).size);
      std::free(&hdr(r));
      r = next;
    }
  }
}

char* Definitions::rec_alloc(size_t size) {
  if (size < sizeof(char*) + 1) size = sizeof(char*) + 1;
  if (size > UINT32_MAX) return nullptr;
  e_.run.note_stored(stored + static_cast<long long>(sizeof(RecHeader) + size));
  void* raw = std::malloc(sizeof(RecHeader) + size);
  if (!raw) return nullptr;
  stored += static_cast<long long>(sizeof(RecHeader) + size);
  auto* h = new (raw) RecHeader{};
  h->serial = next_serial++;
  h->size = static_cast<uint32_t>(size);
  h->list = -1;
  char* rec = reinterpret_cast<char*>(h + 1);
  std::memset(rec, 0, size);
  return rec;
}

void Definitions::rec_free(char* rec) {
  if (!rec) return;
  if (hdr(rec).list >= 0) rec_unlink(rec);
  stored -= static_cast<long long>(sizeof(RecHeader) + hdr(rec).size);
  std::free(&hdr(rec));
}

unsigned Definitions::rec_id(const char* rec) const {
  if (rec == SLINK || rec == MLINK || rec == RLINK) return 0;
  return hdr(rec).serial;
}

size_t Definitions::rec_size(const char* rec) const {
  if (rec == SLINK || rec == MLINK || rec == RLINK) return HEADSIZE;
  return hdr(rec).size;
}

void Definitions::rec_link_behind(Head which, const char* place, char* rec) {
  const int list = static_cast<int>(which);
  char* head = head_of(list);
  // The place is the head or a record of the list, both the store's own.
  char* prev = place == head ? head : const_cast<char*>(place);
  RecHeader& h = hdr(rec);
  h.place = place_behind(list, head, prev);
  char* next = rec_link(prev);
  rec_setlink(rec, next);
  rec_setlink(prev, rec);
  h.back = prev;
  if (next) hdr(next).back = rec;
  h.list = list;
  join_name(list, rec);
}

char* Definitions::rec_unlink(char* rec) {
  RecHeader& h = hdr(rec);
  if (h.list < 0) return rec;
  leave_name(h.list, rec);
  char* next = rec_link(rec);
  rec_setlink(h.back, next);
  if (next) hdr(next).back = h.back;
  h.list = -1;
  h.back = nullptr;
  return rec;
}

void Definitions::rec_replace(char* old, char* copy) {
  RecHeader& o = hdr(old);
  RecHeader& c = hdr(copy);
  c.back = o.back;
  c.place = o.place;
  c.list = o.list;
  c.newer = o.newer;
  c.older = o.older;
  rec_setlink(copy, rec_link(old));
  rec_setlink(o.back, copy);
  if (char* next = rec_link(copy)) hdr(next).back = copy;
  if (c.older) hdr(c.older).newer = copy;
  if (c.newer) {
    hdr(c.newer).older = copy;
  } else {
    auto& newest = lists[c.list].newest;
    auto it = newest.find(std::string_view(rec_name(old)));
    if (it != newest.end()) it->second = copy;
  }
  o.list = -1;
  o.back = o.newer = o.older = nullptr;
}

void Definitions::rec_rename(char* rec, const char* name) {
  const int list = hdr(rec).list;
  if (list >= 0) leave_name(list, rec);
  std::memcpy(rec_name(rec), name, std::strlen(name));
  if (list >= 0) join_name(list, rec);
}

char* Definitions::rec_find(const char* name, Head which) const {
  if (!name || !*name) return nullptr;
  const int list = static_cast<int>(which);
  if (rec_link(head_of(list)) == nullptr) return nullptr;
  const auto& newest = lists[list].newest;
  if (newest.empty()) return nullptr;
  auto it = newest.find(std::string_view(name));
  return it == newest.end() ? nullptr : it->second;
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

bool ascii_name(tavix::Engine& e, const char* name, const char* cmd) {
  if (!e.input.beyond_ascii()) return true;
  for (const char* p = name; *p; p++)
    if (static_cast<unsigned char>(*p) >= 128) {
      // Under --utf8 the name is shown as it was typed.
      char shown[3 * LINESIZE];
      e.input.typed_text(name, shown, sizeof shown);
      e.run.message("name <%s> is not ASCII; %s ignored\n", shown, cmd);
      return false;
    }
  return true;
}

const char* Definitions::rec_before(Head list, const char* rec) const {
  const RecHeader& h = hdr(rec);
  return h.list >= 0 && h.list == static_cast<int>(list) ? h.back : nullptr;
}
