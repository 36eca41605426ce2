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

}  // namespace

// Ends the run because a bound on the whole run was passed: "Runaway
// document: N what".
void Run::whole_run_bound(long long figure, const char* what) {
  char msg[160];
  std::snprintf(msg, sizeof msg, "Runaway document: %lld %s\n", figure, what);
  exitm(msg);
}

// The bound on output since input was read, and the one on messages.
void Run::check_run_bounds() {
  e_.printer.check_output_bound();
  if (e_.platform.error_bytes() > MAXMESSAGES)
    whole_run_bound(MAXMESSAGES, "bytes of messages written");
}

// One more of a count; past its bound the run ends.
void Run::bump(long& count, long bound, const char* what) {
  if (++count > bound) runaway(bound, what);
}

void Run::runaway(long long figure, const char* what) {
  char msg[160];
  std::snprintf(msg, sizeof msg, "Runaway document: %lld %s without reading input\n", figure,
                what);
  exitm(msg);
}

void Run::note_expansion() {
  bump(counts.expansions, MAXEXPANSIONS, "escapes and macros expanded");
  check_run_bounds();
}

void Run::note_line() {
  bump(counts.lines, MAXLINES, "lines handled");
  check_run_bounds();
}

void Run::note_stored(long long bytes) {
  if (bytes > MAXSTORED) whole_run_bound(MAXSTORED, "bytes of definitions held");
}

void Run::note_costly() {
  bump(counts.costly, MAXCOSTLY, "pages begun and traps sprung");
  check_run_bounds();
}

void Run::note_warning() {
  bump(counts.warnings, MAXWARNINGS, "warnings written");
  check_run_bounds();
}

void Run::note_source() {
  bump(counts.sourced, MAXSOURCED, "files sourced");
  check_run_bounds();
}

void Run::note_missing() { bump(counts.missing, MAXMISSING, "files not found"); }

// Input has been read: the counts start again, those of files sourced and
// not found only when sources_too; so does the bound on output.
void Run::runaway_input_read(bool sources_too) {
  counts.expansions = counts.lines = counts.costly = counts.warnings = 0;
  if (sources_too) counts.sourced = counts.missing = 0;
  e_.printer.output_input_read();
}
