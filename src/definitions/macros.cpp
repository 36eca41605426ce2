// macros.cpp -- the macro store: .de and .am with bodies chained into blocks,
// the patch lines that join the blocks, the list searches, .rn, .rm and the
// listing of .pm and -M.
#include <cstdio>
#include <cstring>

#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

// A continuation block of a long macro: its name is a generated patch name.
bool continuation(const char* rec) {
  return static_cast<unsigned char>(rec_name(const_cast<char*>(rec))[0]) >= 0x80;
}

// Records that go with the one before them when it is removed: continuation
// blocks and a diversion's statistics record.
bool belongs_before(const char* rec) {
  return static_cast<unsigned char>(rec_name(const_cast<char*>(rec))[0]) >= 0x7F;
}

// A record named as a diversion's statistics record (the single byte 0x7F):
// the listing shows every such record as one.  (diversions.cpp's is_stats also
// checks the record's size and end mark before treating it as statistics.)
bool named_as_stats(char* rec) {
  const char* n = rec_name(rec);
  return static_cast<unsigned char>(n[0]) == 0x7F && n[1] == 0;
}

int newlines(const char* text) {
  int n = 0;
  for (const char* c = text; *c; c++) n += *c == '\n';
  return n;
}

// Length of the macro name at p: the run of name characters.
size_t namelen(tavix::Engine& e, const char* p) {
  size_t n = 0;
  while (p[n] && class_(e, p[n]) == 1) n++;
  return n;
}

// The line just read ends a body: it begins with ".;;".
bool body_end(tavix::Engine& e) {
  const char* line = e.input.line();
  return line[0] == '.' && line[1] == ';' && line[2] == ';';
}

// The input ended inside the body of the macro called name: the body read so
// far is kept, and the warning says where the ".;;" was missed.  Where
// places are shown, it names the line of the .de (at), where the body began.
void not_ended(tavix::Engine& e, const char* name, const MessagePlace& at) {
  e.run.message_at(at, "Macro <%s> not ended at end of <%s>\n", name, e.input.input_name());
}

}  // namespace

// Starts staging a new block called name.
void Definitions::block_start(const char* name) {
  size_t n = std::strlen(name);
  std::memcpy(block, name, n + 1);
  block_len = n + 1;
}

// Appends n bytes of s to the staged block, cut where the room for a patch
// line begins.
void Definitions::block_add(const char* s, size_t n) {
  size_t room = sizeof block - 1 - PATCHLEN - block_len;
  if (n > room) n = room;
  std::memcpy(block + block_len, s, n);
  block_len += n;
  block[block_len] = 0;
}

// Copies the staged block to a heap record of its size plus extra bytes and
// links it in directly behind prev.  Returns the new record.
char* Definitions::block_close(char* prev, size_t extra) {
  block[block_len] = 0;
  size_t used = block_len + 1;
  char* r = rec_alloc(sizeof(char*) + used + extra);
  if (!r) e_.run.exitm("mappend(): cannot malloc\n");
  std::memcpy(rec_name(r), block, used);
  rec_link_behind(Head::MLINK, prev, r);
  return r;
}

void Definitions::forget_chain() {
  known_first = known_last = nullptr;
  chain_counts.clear();
}

// The last block of the newest chain called name, or null.
char* Definitions::chain_last(const char* name, Head list) {
  char* first = find(name, list);
  if (!first) return nullptr;
  char* r = first == known_first && known_last ? known_last : first;
  for (char* n = rec_link(r); n && continuation(n); n = rec_link(n)) r = n;
  known_first = first;
  known_last = r;
  return r;
}

// Makes sure that rec has room for a patch line after its text; a record
// without the spare bytes is replaced by a larger copy.  Returns the record,
// or null if it has no room and is not in the list.
char* Definitions::with_room(char* rec, Head list) {
  char* body = rec_payload(rec);
  size_t size = static_cast<size_t>(body - rec) + std::strlen(body) + 1 + PATCHLEN;
  if (rec_size(rec) >= size) return rec;
  if (!rec_before(list, rec)) return nullptr;
  char* r = rec_alloc(size);
  if (!r) e_.run.exitm("mappend(): cannot malloc\n");
  std::memcpy(r, rec, rec_size(rec));
  rec_replace(rec, r);
  rec_free(rec);
  forget_chain();
  return r;
}

// True while rec is held by the diversion being collected.
bool Definitions::diversion_holds(const char* rec) const {
  const Diversions& diversion = e_.diversions;
  return rec != nullptr && (rec == diversion.stats_record() || rec == diversion.held_block());
}

// .de and .am (code Cmd::de, Cmd::am): the name, then body lines up to a line that
// begins with ".;;" or the end of the input.  Escapes in the body are expanded
// now by the line reader; a doubled escape character keeps one for the call.
void Definitions::mappend(Cmd code) {
  const MessagePlace at = e_.run.where_mark();
  const char* p = e_.input.lin();
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') p++;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '\n') {
    e_.run.message(".de or .am is UNnamed\n");
    return;
  }
  char name[LINESIZE];
  size_t n = namelen(e_, p);
  if (n >= sizeof name) n = sizeof name - 1;
  std::memcpy(name, p, n);
  name[n] = 0;
  if (!ascii_name(e_, name, code == Cmd::am ? ".am" : ".de")) {
    bool ended = false;
    while (!ended && e_.input.fgets3()) ended = body_end(e_);
    if (!ended) not_ended(e_, name, at);
    return;
  }
  e_.run.lint_macro_name(name);

  char* prev = MLINK;  // the block being staged goes directly behind prev
  int count;
  char* last = code == Cmd::am ? chain_last(name, Head::MLINK) : nullptr;
  if (last && diversion_holds(last)) {
    // The diversion being collected continues this very block; appending
    // here would cut it off.  The body is read and dropped.
    e_.run.message("<%s> is being diverted; .am ignored\n", name);
    bool ended = false;
    while (!ended && e_.input.fgets3()) ended = body_end(e_);
    if (!ended) not_ended(e_, name, at);
    return;
  }
  if (last) last = mpatch(name, Head::MLINK);
  if (last) {
    prev = last;
    block_start(PN);
    count = 9;
  } else {
    block_start(name);
    count = static_cast<int>(n) + 7;
  }
  bool ended = false;
  while (e_.input.fgets3()) {
    if ((ended = body_end(e_))) break;
    const char* line = e_.input.line();
    e_.run.lint_body_line(line);
    size_t len = std::strlen(line);
    count += static_cast<int>(len);
    if (count >= BLOCKLIMIT) {
      // Close the block with a patch line that calls the next one.
      block[block_len] = 0;
      apatch(block + block_len);
      block_len += PATCHLEN;
      prev = block_close(prev, 0);
      block_start(PN);
      count = static_cast<int>(len) + 6;
    }
    size_t body = len;
    if (body && line[body - 1] == '\n') body--;
    block_add(line, body);
    block_add("\n", 1);
  }
  if (!ended) not_ended(e_, name, at);
  block_close(prev, PATCHLEN);
}

// Appends the patch line PatchName to body, hands its name out in PN and moves
// PatchName on to the next name.  The names run 0xFE 0xFE, 0xFE 0xFD, ...,
// 0xFE 0x80, 0xFD 0xFE, ... down to 0x80 0x80; a name below that would no
// longer mark a continuation block, so running out ends the run.
void Definitions::apatch(char* body) {
  if (static_cast<unsigned char>(PatchName[1]) < 0x80)
    e_.run.exitm("apatch(): no more patch names\n");
  std::strcat(body, PatchName);
  PN[0] = PatchName[1];
  PN[1] = PatchName[2];
  PN[2] = 0;
  unsigned char second = static_cast<unsigned char>(PatchName[2]) - 1;
  if (second < 0x80) {
    second = 0xFE;
    PatchName[1] = static_cast<char>(static_cast<unsigned char>(PatchName[1]) - 1);
  }
  PatchName[2] = static_cast<char>(second);
}

// Appends a patch line to the last block of the newest chain called name and
// returns that block; null if there is no such macro.
char* Definitions::mpatch(const char* name, Head list) {
  char* r = chain_last(name, list);
  if (!r) return nullptr;
  r = with_room(r, list);
  if (!r) return nullptr;
  apatch(rec_payload(r));
  chain_counts.clear();
  return r;
}

bool Definitions::continued_block(const char* text, size_t n) const {
  if (n < PATCHLEN) return false;
  const char* p = text + n - PATCHLEN;
  if (p[0] != '.' || p[3] != '\n' || static_cast<unsigned char>(p[1]) < 0x80 ||
      static_cast<unsigned char>(p[2]) < 0x80)
    return false;
  // Patch names are never handed out twice: the block of that name follows
  // the one continued by it, and no other.
  const char name[3] = {p[1], p[2], 0};
  char* next = find(name, Head::MLINK);
  if (!next) return false;
  const char* before = rec_before(Head::MLINK, next);
  return before && before != MLINK && rec_payload(const_cast<char*>(before)) == text;
}

// The newest record called name in the list, or null.
char* Definitions::find(const char* name, Head list) const { return rec_find(name, list); }

// find in the macros, then the strings, then the registers.
char* Definitions::findany(const char* name) const {
  char* r = find(name, Head::MLINK);
  if (!r) r = find(name, Head::SLINK);
  if (!r) r = find(name, Head::RLINK);
  return r;
}

// The record before the newest one called name (the head when that one is the
// newest), or null.
const char* Definitions::find0(const char* name, Head list) const {
  char* r = rec_find(name, list);
  return r ? rec_before(list, r) : nullptr;
}

// find0 in the macros, then the strings, then the registers.
const char* Definitions::find0any(const char* name) const {
  const char* r = find0(name, Head::MLINK);
  if (!r) r = find0(name, Head::SLINK);
  if (!r) r = find0(name, Head::RLINK);
  return r;
}

// .rn old new: renames the newest definition of old, of the same length.
void Definitions::rndef() {
  ArgRec rec;
  e_.input.process(&rec);
  if (rec.count < 2) {
    e_.run.message("2 args needed for .RN\n");
    return;
  }
  const char* from = rec.words[1];
  const char* to = rec.words[2];
  if (!ascii_name(e_, from, ".rn") || !ascii_name(e_, to, ".rn")) return;
  size_t n = std::strlen(from);
  if (std::strlen(to) != n) {
    e_.run.message("replacement name should be same length for .RN\n");
    return;
  }
  char* r = findany(from);
  if (!r) {
    e_.run.message("<%s> not found for .RN\n", from);
    return;
  }
  rec_rename(r, to);
}

// .rm names...: removes the newest definition of each name.
void Definitions::rmdef() {
  RMRPT = 0;
  ArgRec rec;
  e_.input.process(&rec);
  if (rec.count < 1) {
    e_.run.message(".RM given no args.\n");
    return;
  }
  for (int i = 1; i < 10 && rec.words[i]; i++)
    if (ascii_name(e_, rec.words[i], ".rm")) rm1(rec.words[i]);
}

// Removes one definition: the newest of that name in the first list that has
// it, with the continuation blocks and statistics record that follow it.
void Definitions::rm1(const char* name) {
  if (std::strcmp(name, "?") == 0) {
    RMRPT = 1;
    return;
  }
  const char* prev = find0any(name);
  if (!prev) {
    if (RMRPT == 1) e_.run.message("<%s> not found for .rm\n", name);
    return;
  }
  char* r = rec_link(prev);
  // The diversion being collected keeps what it is filling: a group that
  // reaches its last closed block is left alone, and its statistics record,
  // which may follow a definition made while it collects, ends any group.
  const Diversions& diversion = e_.diversions;
  const char* stats = diversion.stats_record();
  const char* held = diversion.held_block();
  for (char* n = r; n && (n == r || (n != stats && belongs_before(n))); n = rec_link(n)) {
    if (n == held || n == stats) {
      e_.run.message("<%s> is being diverted; .rm ignored\n", name);
      return;
    }
  }
  forget_chain();
  rec_free(r);
  for (char* n = rec_link(prev); n && n != stats && belongs_before(n); n = rec_link(prev))
    rec_free(n);
}

// The listing of MLINK: mode 0 with every block's text, the continuation
// blocks under their own names; mode 1 (any other mode) with the line count of
// each macro's whole chain.
void Definitions::showm(int16_t mode) {
  if (mode != 0) mode = 1;
  fputs("MACROS DEFINED:\n", e_.platform.console_err());
  char* r = rec_link(MLINK);
  while (r) {
    char* body = rec_payload(r);
    size_t size = rec_size(r);
    size_t off = static_cast<size_t>(body - r);
    if (named_as_stats(r) && size >= off + DS_TRAPMAC + 1) {
      fprintf(e_.platform.console_err(), "[%04X diversion] dl=%d, dn=%d", rec_id(r),
              get16(body + DS_WIDTH), get16(body + DS_LINES));
      int16_t trapline = get16(body + DS_TRAPLINE);
      if (trapline > 0)
        fprintf(e_.platform.console_err(), ", .dt %d %.*s", trapline,
                static_cast<int>(size - off - DS_TRAPMAC), body + DS_TRAPMAC);
      fputs("\n\n", e_.platform.console_err());
      r = rec_link(r);
      continue;
    }
    fprintf(e_.platform.console_err(), "%04X  .%s\n", rec_id(r), rec_name(r));
    if (mode == 0) {
      fprintf(e_.platform.console_err(), "%s\n", body);
      r = rec_link(r);
      continue;
    }
    auto known = chain_counts.try_emplace(rec_id(r), ChainCount{r, newlines(body)}).first;
    ChainCount& count = known->second;
    for (char* n = rec_link(count.last); n && continuation(n); n = rec_link(n)) {
      count.lines += newlines(rec_payload(n)) - 1;
      count.last = n;
    }
    r = rec_link(count.last);
    fprintf(e_.platform.console_err(), "%d lines\n", count.lines);
  }
  dashes(e_);
}
