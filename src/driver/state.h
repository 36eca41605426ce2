// state.h -- the formatter state register: every global variable of TAVIX,
// grouped by the stage that owns it, each with its start value.
//
// All integers are the formatter's signed 16-bit integers (int16_t); arithmetic
// on them wraps modulo 65536 when the result is stored back.  Value stacks are
// four int16_t entries of which entry 0 is the current value.  Buffer sizes
// include the terminating NUL.  The definitions live in state.cpp, and so does
// set_start_values, the one place that gives every variable its start value
// (reset_state, defaults.cpp, calls it after releasing what a run left).
#pragma once

#include <cstdint>
#include <cstdio>

// Size of a line buffer: 254 characters and the terminator.
constexpr int LINESIZE = 255;
// The no-value result of argument readers and the expression evaluator.
constexpr int16_t NOVALUE = static_cast<int16_t>(0x8008);  // -32760
// Push-back storage; slot 0 of a region is never used.
constexpr int BACKSIZE = 2000;
// Keyboard line: 510 characters, the appended newline and the terminator.
constexpr int KLINESIZE = 512;
// Name fields of files and diversions: 59 characters and the terminator.
constexpr int NAMESIZE = 60;
// Size of a list head: a link word followed by one zero byte (empty name).
constexpr int HEADSIZE = static_cast<int>(sizeof(char*)) + 1;

// ---- Input, lines and files ----------------------------------------------
// Page numbers are counted wider than the formatter's 16-bit integers: a
// document of any length numbers every page truly.
constexpr int64_t NOLASTPAGE = INT64_MAX;

// ---- Commands, expressions and the ruler ------------------------------------
extern const char* xptr;         // scan position of the expression evaluator; null
extern const char* saveptr;      // start of the argument, for the error echo; null
extern int16_t SPVAL;            // last count of .sp and .go; 0
extern char RULER[LINESIZE];     // tab ruler; the default ruler
extern int16_t LCVAL;            // leader fill character; '.'
extern int16_t TCVAL;            // tab fill character; ' '
extern int16_t CFVAL[4];         // control-function character stack; '^' (94)

// ---- Indents, margins and the page (the line being filled: Filler, format.h) ----
extern int16_t INVAL;            // indent (column of 'L' in the ruler); 0
extern int16_t RMVAL;            // right margin (length of the ruler); 66

// Environment save slots (one entry per environment 0..3); each starts as a
// copy of the environment's start values.
extern int16_t INVALs[4], RMVALs[4];
extern char RULERs[4][LINESIZE];

// Gives every variable above its start value (state.cpp); the values are in
// force from the moment the program is loaded.
void set_start_values();
// Returns the formatter to the state in which the program begins: sets the
// start values (the input files are closed by the end of the engine's Input,
// the definitions by the end of its Definitions, the printer codes by the end
// of its Printer).  The run calls it first, so that a second run in the same
// process (the fuzz target) starts from the same state.
void reset_state();
