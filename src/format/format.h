// format.h -- the formatting engine: what the other subsystems may call.
//
//   width.cpp    strln4: width and vertical extent of output text
//   fill.cpp     getwrd, gwLIN, text, Brk, trunc_bl, OUTcat, OUTSP,
//                leadbl, doTI, center: words and filling
//   adjust.cpp   spread, adjust (.ad): the adjust mode and the padding of lines
//   page.cpp     put, space, need, pbcmd, phead, pfoot, excurs,
//                page_number: vertical spacing and the page cycle
//   resume.cpp   retract, interrupted, cmd_line_used: trap resumption, what a
//                trap gives back and whether the running work was interrupted
//   environ.cpp  chgenv, start_environments: the four environments
#pragma once

#include <cstdint>

#include "driver/state.h"

namespace tavix {
class Engine;
}

// The line being filled and the environments
// (fill.cpp, adjust.cpp, width.cpp, environ.cpp, resume.cpp; the engine, driver/engine.h, holds it).
class Filler {
 public:
  explicit Filler(tavix::Engine& e) : e_(e) {}
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
};

// The page position and the page cycle
// (page.cpp; the engine, driver/engine.h, holds it).
class Page {
 public:
  explicit Page(tavix::Engine& e) : e_(e) {}
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
};

// ---- width.cpp
int16_t strln4(const char* s, int inword, int64_t pagenum, int16_t fmt, int16_t fmtwidth);

// ---- fill.cpp
int getwrd(char* src, char* word);
int gwLIN(char* word);
void text();
void Brk();
int16_t trunc_bl(char* s);
void doTI(char* line);
// Leading blanks, tabs and tab marks of line, measured as indent from TIVAL:
// returns the indent reached and sets *stop to the first other character.
int16_t lead_indent(char* line, char** stop);
// Whether p begins a tab mark ("^t" or "^T"), which the word reader and the
// argument scans take for a tab.
bool is_tab_mark(const char* p);

// ---- adjust.cpp
// Pads the line s by n blanks as the adjust mode DOTJ says, at most to the
// end of the line buffer.
void spread(char* s, int16_t n, int16_t words);
void adjust();  // .ad

// ---- page.cpp
void put(char* line);
void space(int16_t n);
void need(int16_t n);
void excurs(const char* s, int16_t* top, int16_t* bot);
// The page number that # gives, as an escape and in expressions: the current
// page's while a page is open, the next page's before the first page and once
// a page has ended and the next has not begun.
int64_t page_number();
// .pl has changed the page length: under --form-feeds a page already open
// tells the printer its new form length at once (ESC C).
void form_length_changed();
// Pushes back the command line ".name n" (".name" when n is negative).
void pbcmd(const char* name, int16_t n);

// ---- resume.cpp
// Before a trap macro runs: gives back to the input what the interrupted work
// has not done, and a .ti line with the indent in force.
void retract();
// A mark in the run, taken when work begins that a trap may interrupt.
using TrapMark = unsigned;
TrapMark trap_mark();
// Whether a trap has interrupted the output since mark was taken: the work
// then stops (a text line starts again on what came back).
bool interrupted_since(TrapMark mark);
// The question every built-in command asks: whether a trap has interrupted it
// since it began.  Its line has then gone back behind the trap macro, unless
// it had used the line up, and it does nothing more now.
bool interrupted();
// The running command has used its line up: a trap sprung from now on gives
// nothing of it back.
void cmd_line_used();
// The built-in command being run (comand), for the length of one command.
class RunningCommand {
 public:
  explicit RunningCommand(char* line);  // line: from the control character
  ~RunningCommand();
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
};
// No command running and no trap counted (set_start_values).
void start_resumption();

// ---- environ.cpp
void chgenv(int16_t from, int16_t to);
// The environments' save slots start as the start values (set_start_values).
void start_environments();
