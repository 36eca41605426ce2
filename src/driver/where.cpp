// where.cpp -- the place in the input that messages name, and the one prelude
// that every message about the input goes through.
//
// The place is the file being read, as the command line or the .so line named
// it, with the physical line (counted by line feeds) that its last character
// read came from; keyboard:N while the keyboard is read (N its line of
// standard input).  Text from macros, strings and traps is read from the
// push-back stack and changes nothing here, so a message about it names the
// input line whose reading expanded it.  Under --where and --lint each
// message about the input begins with "FILE:LINE: "; without them it is
// written word for word as it always was.
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {
// One file of the source-file stack, as messages name it.
struct FilePlace {
  std::string named;     // the name as the command line or .so gave it
  std::string path;       // the path it was opened by (.so searches its folder)
  long lfs = 0;           // line feeds read from it
  bool after_lf = false;  // the last character read was a line feed
};

struct Places {
  FilePlace files[std::size(FSTACK)];  // one per level of FSTACK
  long keyboard_line = 0;              // line of standard input being typed
  bool keyboard_last = false;          // the keyboard was read after any file
  bool any_read = false;               // some input has begun
  std::string long_line;               // place of the last line told to be too long
  WhereMode mode = WhereMode::plain;
  long reported = 0;                   // messages about the input written
};
Places places;

// The physical line of f that its last character read came from.
long line_of(const FilePlace& f) { return f.after_lf ? f.lfs : f.lfs + 1; }

// The place as messages name it: "name:line" or "keyboard:N".
std::string where_place() {
  if (KEYBD != 0 || places.keyboard_last || places.files[FPTR].named.empty())
    return "keyboard:" + std::to_string(places.keyboard_line);
  const FilePlace& f = places.files[FPTR];
  return f.named + ":" + std::to_string(line_of(f));
}

bool prefixed() { return places.mode != WhereMode::plain && places.any_read; }

// Writes a message about the input, counted, with the given place in front
// of it when places are shown (the place being read unless told another).
// Line feeds that begin the message end a line left open before it; the
// place goes at the start of the message's own line.  Every message about
// the input goes through here.
void place_message(const char* text, const std::string* place = nullptr) {
  while (*text == '\n') std::fputc(*text++, stderr);
  places.reported++;
  if (prefixed()) {
    std::fputs((place ? *place : where_place()).c_str(), stderr);
    std::fputs(": ", stderr);
  }
  std::fputs(text, stderr);
}
}  // namespace

void set_where_mode(WhereMode m) { places.mode = m; }
bool lint_mode() { return places.mode == WhereMode::lint; }
long messages_reported() { return places.reported; }

void reset_where() {
  WhereMode m = places.mode;
  places = Places{};
  places.mode = m;
}

void where_begin(const char* named, const char* path) {
  FilePlace& f = places.files[FPTR];
  f = FilePlace{};
  f.named = named;
  f.path = path;
  places.keyboard_last = false;
  places.any_read = true;
}

void where_char(int c) {
  FilePlace& f = places.files[FPTR];
  if (c == '\n') {
    f.lfs++;
    f.after_lf = true;
  } else {
    f.after_lf = false;
  }
}

void where_keyboard(long line) {
  places.keyboard_line = line;
  places.keyboard_last = true;
  places.any_read = true;
}

long where_line() {
  if (KEYBD != 0) return places.keyboard_line;
  return line_of(places.files[FPTR]);
}

bool where_long_line() {
  std::string p = where_place();
  if (p == places.long_line) return false;
  places.long_line = p;
  return true;
}

const char* where_path() { return places.files[FPTR].path.c_str(); }

void vmessage(const char* fmt, std::va_list ap) {
  std::va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), fmt, ap);
  place_message(text.data());
}

void message(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
}

void line_message(const char* name, long line, const char* what) {
  if (prefixed())
    message("%s\n", what);
  else
    message("<%s>: line %ld: %s\n", name, line, what);
}

void answer_message(long line, const char* what) {
  if (prefixed()) {
    const std::string place = "keyboard:" + std::to_string(line);
    place_message((std::string(what) + "\n").c_str(), &place);
  } else {
    message("<keyboard>: line %ld: %s\n", line, what);
  }
}
