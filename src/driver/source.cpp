// source.cpp -- the source-file stack: .so enters a file, its end returns to
// the file (and the pushed-back text) that contained the .so.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/driver.h"
#include "format/format.h"
#include "platform/platform.h"

namespace {
// Keeps the input file and push-back region of the current level in r.
void save_level(FileRec& r) {
  r.stream = ifp;
  r.lines = INPUTlns;
  r.pending = BINP;
  r.base = BACKBUF;
  r.size = BBSIZ;
}

// Returns to the input level kept in r.
void restore_level(const FileRec& r) {
  ifp = r.stream;
  INPUTlns = r.lines;
  BINP = r.pending;
  BACKBUF = r.base;
  BBSIZ = r.size;
}
}  // namespace

// .so name: reads the file next, then the rest of the current input; the name
// is looked up upper-cased first.
void source() {
  char name[LINESIZE];
  gwLIN(name);  // the command word
  if (!gwLIN(name)) {
    std::fputs(".SO has no name\n", stderr);
    return;
  }
  std::string upper = name;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (FPTR >= 3) exitm("source(): FSTACK overflow\n");
  note_source();
  save_level(FSTACK[FPTR]);
  INPUTlns = 0;
  // The characters pending now are read after the file: a new push-back
  // region begins above them.
  BBSIZ = static_cast<int16_t>(BBSIZ - BINP);
  BACKBUF += BINP;
  BINP = 0;
  FPTR = static_cast<int16_t>(FPTR + 1);
  // The name field keeps at most 59 characters; the file is opened by its
  // whole name.
  std::snprintf(FSTACK[FPTR].name, NAMESIZE, "%s", upper.c_str());
  if (FILE* f = open_source(upper.c_str(), name)) {
    ifp = f;
    file_begun();
    return;
  }
  std::fprintf(stderr, "Can't open <%s>\n", upper.c_str());
  FPTR = static_cast<int16_t>(FPTR - 1);
  restore_level(FSTACK[FPTR]);
  note_missing();
}

// At the end of a source file: closes it and goes back to the level that read
// the .so.
void endso() {
  if (FPTR <= 0) return;
  close_input(ifp);
  FPTR = static_cast<int16_t>(FPTR - 1);
  restore_level(FSTACK[FPTR]);
  fgets3();
}

const char* input_name() {
  if (KEYBD != 0) return "keyboard input";
  if (!ifp) return "input";
  return FSTACK[FPTR].name;
}
