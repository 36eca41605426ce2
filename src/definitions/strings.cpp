// strings.cpp -- named strings (.ds), the list search find2 shared by every
// kind of definition, the text copier transfer, the -I listing and the closing
// line of every listing.
#include <cstdio>
#include <cstring>

#include "definitions/definitions.h"
#include "driver/engine.h"

namespace {
// A string record is assembled in a 128-byte work area: a 16-bit link, the
// name, its zero byte, the value and its zero byte.  Name and value together
// therefore hold at most this many characters.
constexpr size_t STRING_ROOM = 124;
}  // namespace

// .ds name value: defines (or redefines, shadowing the old one) a named string.
void Definitions::insert() {
  ArgRec rec;
  e_.input.process(&rec);
  if (rec.count < 1 || !rec.words[1]) {
    e_.run.message(".ds has no name\n");
    return;
  }
  // Words of the argument record are at most a line long.
  char name[sizeof rec.line + 1];
  char contents[sizeof rec.line + 1];
  char* s = rec.words[1];
  char* d = name;
  transfer(&s, &d, 0);
  contents[0] = 0;
  if (rec.words[2]) {
    s = rec.words[2];
    d = contents;
    transfer(&s, &d, 0);
  }
  if (!ascii_name(e_, name, ".ds")) return;
  size_t nlen = std::strlen(name);
  size_t vlen = std::strlen(contents);
  if (nlen > STRING_ROOM) {
    e_.run.message("name <%s> too long for .ds; ignored\n", name);
    return;
  }
  if (nlen + vlen > STRING_ROOM) {
    // Keep the definition, with as much of the value as the record holds.
    vlen = STRING_ROOM - nlen;
    contents[vlen] = 0;
    e_.run.message("value of <%s> cut to %u characters by .ds\n", name,
                   static_cast<unsigned>(vlen));
  }
  if (char* old = find2(name, Head::SLINK)) {
    e_.run.message("%cWarning: <%s> was defined to be <%s>\n", 7, name, old);
    e_.run.message_more("...now it is defined to be <%s>\n", contents);
  }
  newstring(name, contents, "insert(): cannot malloc\n");
}

// Puts a string record of the name and value in front of the string list; the
// run ends with nomem when the heap is exhausted.
void Definitions::newstring(const char* name, const char* value, const char* nomem) {
  size_t nlen = std::strlen(name), vlen = std::strlen(value);
  char* r = rec_alloc(sizeof(char*) + nlen + 1 + vlen + 1);
  if (!r) e_.run.exitm(nomem);
  std::memcpy(rec_name(r), name, nlen + 1);
  std::memcpy(rec_name(r) + nlen + 1, value, vlen + 1);
  rec_link_behind(Head::SLINK, SLINK, r);
}

// The payload of the newest record of the list called name, or null.  The head
// has an empty name, and an empty name is never searched, so the head itself is
// never found.
char* Definitions::find2(const char* name, Head list) const {
  char* r = rec_find(name, list);
  return r ? rec_payload(r) : nullptr;
}

// Copies from *s to *d up to the delimiter c, a newline or the end of the text,
// terminates the copy and leaves *d past the terminator.  The delimiter is
// stepped over; a newline or the end stays under *s, so that further calls on
// the same text give empty pieces.  Returns the character that stopped it.
int transfer(char** s, char** d, char c) {
  char* p = *s;
  char* q = *d;
  while (*p != c && *p != '\n' && *p != 0) *q++ = *p++;
  *q++ = 0;
  char stop = *p;
  if (stop != '\n' && stop != 0) p++;
  *s = p;
  *d = q;
  return stop;
}

// -I: every string, newest first, shadowed ones after what shadows them.
void Definitions::showit() const {
  fputs("ENTRIES:\n", e_.platform.console_err());
  for (char* r = rec_link(SLINK); r; r = rec_link(r)) {
    fprintf(e_.platform.console_err(), "%u: ", rec_id(r));
    fprintf(e_.platform.console_err(), "<%s>", rec_name(r));
    fprintf(e_.platform.console_err(), " <%s>\n", rec_payload(r));
  }
  dashes(e_);
}

void dashes(tavix::Engine& e) { fputs("-----------\n", e.platform.console_err()); }
