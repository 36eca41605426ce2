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

bool Printer::open_map(const char* name) {
  map.name = name;
  map.file = e_.platform.open_output(name);
  return map.file != nullptr;
}

int Printer::close_map() {
  if (!map.file) return 0;
  int err = std::ferror(map.file) ? EIO : 0;
  errno = 0;
  if (std::fclose(map.file) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  map.file = nullptr;
  return err;
}

void Printer::map_first_word() {
  if (map.file) map.first_word = e_.run.input_place();
}

void Printer::map_printed() {
  const bool filled = map.filled;
  map.filled = false;
  if (!map.file || e_.page.suppressed() || e_.run.lint_mode()) return;
  const std::string place = filled ? map.first_word : e_.run.input_place();
  std::fprintf(map.file, "%ld %s\n", output_offset(), place.c_str());
}
