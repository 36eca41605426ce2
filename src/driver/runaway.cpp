// runaway.cpp -- the runaway counts: what a document has done since input
// was last read (expansions, lines, pages and traps, files sourced and not
// found, warnings), each against its bound, and the fatal end of a runaway;
// the bounds on the whole run (messages, definitions held).  The bound on
// output is the output stream's (stream.cpp).
#include <cstdio>

#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"

namespace {
// Escapes expanded and macros called since the last character came from a
// file or the keyboard.  Text that expands into itself for ever (a string
// whose value is its own escape, a macro whose body only calls itself) would
// otherwise run without end.  A table of serial numbers made by nested
// counting loops takes four to six per row: 25 million leave room for four
// million rows, and a runaway of empty calls reaches it in seconds.
constexpr long MAXEXPANSIONS = 25000000 / RUNAWAY_DIVISOR;

// Lines handled (text and commands) since the last character came from a
// file or the keyboard.  A macro whose body is many lines counts one
// expansion per call however long the body: one that runs ten commands and
// calls itself would take minutes to reach the bound on expansions.  A row
// of a table made by counting loops takes three or four lines: 50 million
// leave room for over ten million rows, and ten-line bodies that call
// themselves reach it in seconds.
constexpr long MAXLINES = 50000000 / RUNAWAY_DIVISOR;

// Pages begun and traps sprung (page, diversion and input-line traps) since
// the last character came from a file or the keyboard.  A trap macro that
// leaves text for the next page, where the trap springs again, or an
// input-line trap macro whose own text lines spring it again, would run for
// ever without reading any input, and a macro that begins a page and calls
// itself makes a page per expansion.  A loop that makes one page per pass
// with a footer trap counts two per page: a million leave room for 500,000
// pages.
constexpr long MAXCOSTLY = 1000000 / RUNAWAY_DIVISOR;

// Files sourced (or tried) since the last character came from a file named
// on the command line or from the keyboard.  A macro that sources a file and
// then calls itself reads that file again and again, and a missing one costs
// a search of its directory each time: neither would ever end.  A mail merge
// that sources one record file per pass of a loop counts one per record.
constexpr long MAXSOURCED = 1000000 / RUNAWAY_DIVISOR;

// Of those, files that could not be opened: each costs a search of the
// folder for a name that matches without regard to case, which in a large
// folder takes a thousand times as long as reading a small file.
constexpr long MAXMISSING = 10000 / RUNAWAY_DIVISOR;

// Warnings about bytes the printer has no use for ("weird character"),
// written since the last character came from a file or the keyboard.  One is
// written for every such byte in every pass over a line, so runaway text full
// of them floods the error stream.
constexpr long MAXWARNINGS = 1000000 / RUNAWAY_DIVISOR;

// Bytes written to standard error in the whole run.  The bound on output
// counts messages only since input was last read: a macro that sources a
// one-line file, lists every definition and calls itself reads input on
// every pass while its listings grow, and would write messages for ever.  No
// document writes a gigabyte of messages.
constexpr long long MAXMESSAGES = 1024LL * 1024 * 1024 / RUNAWAY_DIVISOR;

// Bytes of the definitions held at once in the whole run (strings, macros,
// diversions and registers, with the bookkeeping of each record).  They are
// held until .rm: a macro that defines a string and calls itself would fill
// the memory before the bounds on lines or expansions end it.  No document
// holds 256 MB of definitions.
constexpr long long MAXSTORED = 256LL * 1024 * 1024 / RUNAWAY_DIVISOR;

// Ends the run because a bound on the whole run was passed: "Runaway
// document: N what".
[[noreturn]] void whole_run_bound(long long figure, const char* what) {
  char msg[160];
  std::snprintf(msg, sizeof msg, "Runaway document: %lld %s\n", figure, what);
  exitm(msg);
}

// The bound on output since input was read, and the one on messages.
void check_run_bounds() {
  tavix::current().printer.check_output_bound();
  if (error_bytes() > MAXMESSAGES) whole_run_bound(MAXMESSAGES, "bytes of messages written");
}

// The counts toward the bounds above.  Only the routines of this file touch
// them.
class RunawayCounts {
 public:
  void expansion() { bump(expansions_, MAXEXPANSIONS, "escapes and macros expanded"); }
  void line() { bump(lines_, MAXLINES, "lines handled"); }
  void costly() { bump(costly_, MAXCOSTLY, "pages begun and traps sprung"); }
  void warning() { bump(warnings_, MAXWARNINGS, "warnings written"); }
  void source() { bump(sourced_, MAXSOURCED, "files sourced"); }
  void missing() { bump(missing_, MAXMISSING, "files not found"); }

  // Input has been read: the counts start again, those of files sourced
  // and not found only when sources_too.
  void input_read(bool sources_too) {
    expansions_ = lines_ = costly_ = warnings_ = 0;
    if (sources_too) sourced_ = missing_ = 0;
  }

 private:
  static void bump(long& count, long bound, const char* what) {
    if (++count > bound) runaway(bound, what);
  }
  long expansions_ = 0;
  long lines_ = 0;
  long costly_ = 0;
  long sourced_ = 0;
  long missing_ = 0;
  long warnings_ = 0;
};

RunawayCounts counts;

}  // namespace

void runaway(long long figure, const char* what) {
  char msg[160];
  std::snprintf(msg, sizeof msg, "Runaway document: %lld %s without reading input\n", figure,
                what);
  exitm(msg);
}

void note_expansion() {
  counts.expansion();
  check_run_bounds();
}

void note_line() {
  counts.line();
  check_run_bounds();
}

void note_stored(long long bytes) {
  if (bytes > MAXSTORED) whole_run_bound(MAXSTORED, "bytes of definitions held");
}

void note_costly() {
  counts.costly();
  check_run_bounds();
}

void note_warning() {
  counts.warning();
  check_run_bounds();
}

void note_source() {
  counts.source();
  check_run_bounds();
}

void note_missing() { counts.missing(); }

void runaway_input_read(bool sources_too) {
  counts.input_read(sources_too);
  tavix::current().printer.output_input_read();
}

void reset_runaway_counts() {
  counts = RunawayCounts{};
  tavix::current().printer.output_input_read();
}
