// source.cpp -- the source-file stack: .so enters a file, its end returns to
// the file (and the pushed-back text) that contained the .so.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "platform/platform.h"

// Keeps the input file and push-back region of the current level in r.
void Input::save_level(FileRec& r) const {
  r.stream = ifp;
  r.lines = INPUTlns;
  r.pending = BINP;
  r.base = BACKBUF;
  r.size = BBSIZ;
}

// Returns to the input level kept in r.
void Input::restore_level(const FileRec& r) {
  ifp = r.stream;
  INPUTlns = r.lines;
  BINP = r.pending;
  BACKBUF = r.base;
  BBSIZ = r.size;
}

// .so name: reads the file next, then the rest of the current input; the name
// is looked up upper-cased first.
void Input::source() {
  char name[LINESIZE];
  e_.filler.gwLIN(name);  // the command word
  if (!e_.filler.gwLIN(name)) {
    e_.run.message(".SO has no name\n");
    return;
  }
  // Under --utf8 the name is read as printer bytes: the file system spells
  // it in UTF-8, and so do the messages and the name field.
  char spelled[3 * LINESIZE];
  typed_text(name, spelled, sizeof spelled);
  std::string written = spelled;
  std::string upper = written;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (FPTR >= 3) e_.run.exitm("source(): FSTACK overflow\n");
  e_.run.note_source();
  // The folder of the file that holds the .so is searched too; keyboard
  // lines are held by no file.
  const std::string holder = KEYBD != 0 ? "" : e_.run.where_path();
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
  std::string opened;
  // Under --safe only the folder of the document being formatted (the
  // current folder for keyboard input) and the search path may be read.
  const std::string document = !e_.run.safe_mode() ? ""
                               : KEYBD != 0                      ? "./"
                                            : e_.run.where_top_path();
  bool refused = false;
  std::vector<std::string> searched;
  if (FILE* f = e_.platform.search_source(
          upper.c_str(), written.c_str(), holder.c_str(), &opened, &searched,
          e_.run.safe_mode() ? document.c_str() : nullptr, &refused)) {
    ifp = f;
    file_begun();
    e_.run.where_begin(written.c_str(), opened.c_str());
    return;
  }
  FPTR = static_cast<int16_t>(FPTR - 1);
  restore_level(FSTACK[FPTR]);
  // Found nowhere: the run goes on after the .so and ends with status 1.
  if (refused) {
    e_.run.error_message(
        "--safe: <%s> lies outside the document's folders and the search path; not "
        "read\n",
        upper.c_str());
  } else {
    // With places shown the message names the folders looked in.
    std::string folders = "; looked in ";
    for (size_t i = 0; i < searched.size(); i++) {
      std::string dir = searched[i];
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      folders += (i > 0 ? ", " : "") + dir;
    }
    e_.run.error_with_detail(("Can't open <" + upper + ">").c_str(), folders.c_str());
  }
  e_.run.open_failed();
  e_.run.note_missing();
}

// At the end of a source file: closes it and goes back to the level that read
// the .so.
void Input::endso() {
  if (FPTR <= 0) return;
  e_.platform.close_input(ifp);
  FPTR = static_cast<int16_t>(FPTR - 1);
  restore_level(FSTACK[FPTR]);
  fgets3();
}

const char* Input::input_name() const {
  if (KEYBD != 0) return "keyboard input";
  if (!ifp) return "input";
  return FSTACK[FPTR].name;
}
