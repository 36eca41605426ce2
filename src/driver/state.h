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

// Environment save slots (one entry per environment 0..3); each starts as a
// copy of the environment's start values.
extern int16_t UFs[4], XFs[4], BPOSs[4], MCNTs[4];
extern char OUTBUF2s[4][LINESIZE];

// ---- Line output and the printer -------------------------------------------------
extern char OUTBUF2[LINESIZE];   // print line; empty
extern int16_t BPOS;             // scan position in OUTBUF2; 0
extern int16_t UF, XF;           // underline and cross-out modes; 0
extern int16_t MCNT;             // strikes per character; 1
extern int16_t SCVAL[4];         // unpaddable-space character stack; ' '
extern int16_t TFVAL[4];         // translation-flag character stack; '~'
extern char* TPTR[96];           // translation code records; null
extern char* CPTR[96];           // control-function code records; null
extern int16_t FRVAL;            // fractional steps per line, 1..4; 1
extern char* FRSTRING;           // code that switches to fractional feeds; null
extern char* WHSTRING;           // code that switches back to whole feeds; null

// Gives every variable above its start value (state.cpp); the values are in
// force from the moment the program is loaded.
void set_start_values();
// Returns the formatter to the state in which the program begins: releases
// every output code and sets the start values (the input files are closed by
// the end of the engine's Input, the definitions by the end of its
// Definitions).  The run calls it first, so that a second run in the same
// process (the fuzz target) starts from the same state.
void reset_state();
