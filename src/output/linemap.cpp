// linemap.cpp -- the line map (--map FILE): for every line printed, the
// offset of its first byte in the printer stream and the place in the input
// whose text it prints, "OFFSET FILE:LINE", one record a line.
//
// A filled line takes the place of its first word: the line being read when
// that word was placed.  A line of no-fill mode or a centred line takes the
// line being read when it is put out, and so does a title: for the text of a
// macro, a string, a diversion or a trap (heads and footers among them) that
// is the input line whose reading called it, as for messages.  Lines of pages
// left out by -O reach no output and have no record; --lint writes none.
#include <cerrno>
#include <cstdio>
#include <string>

#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"

namespace {

struct LineMap {
  FILE* file = nullptr;     // --map FILE, while open
  std::string name;         // its name, for a write error
  std::string first_word;   // the place of the first word of the pending line
  bool filled = false;      // the next print line is the pending filled line
};
LineMap map;

}  // namespace

bool open_map(const char* name) {
  map.name = name;
  map.file = tavix::current().platform.open_output(name);
  return map.file != nullptr;
}

int close_map() {
  if (!map.file) return 0;
  int err = std::ferror(map.file) ? EIO : 0;
  errno = 0;
  if (std::fclose(map.file) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  map.file = nullptr;
  return err;
}

const std::string& map_name() { return map.name; }

void reset_map() {
  // A run that ended without closing its map (an embedding program's next
  // run) closes it here.
  if (map.file) std::fclose(map.file);
  map.file = nullptr;
  map.first_word.clear();
  map.filled = false;
}

void map_first_word() {
  if (map.file) map.first_word = tavix::current().run.input_place();
}

void map_text_line(bool filled) { map.filled = filled; }

void map_diverted() { map.filled = false; }

void map_printed() {
  const bool filled = map.filled;
  map.filled = false;
  if (!map.file || SUPPRESS != 0 || tavix::current().run.lint_mode()) return;
  const std::string place = filled ? map.first_word : tavix::current().run.input_place();
  std::fprintf(map.file, "%ld %s\n", output_offset(), place.c_str());
}
