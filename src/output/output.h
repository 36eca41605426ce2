// output.h -- output and the printer driver: what the other subsystems may call.
//
//   lineout.cpp  putout, blankb, putline, putlinout, offset: the print line,
//                page offset and line numbers
//   printer.cpp  class_, printout, padv, flp, prpass, lbc, retype, initxu,
//                trch, pcont, fraction, whole, strikes_of: passes and paper
//                motion
//   stream.cpp   cputc, cwrite: the bytes of the output, their count toward
//                the output bound, output_error: the first write that failed
//   strikes.cpp  plain_line, simple_line, line_number: print lines struck in
//                one pass per strike, without the general passes
//   codes.cpp    getcode, value, digit, outstr, getot (.ot), ocode (.ou),
//                getfr (.fr), release_codes: source-defined printer codes
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "driver/state.h"

// ---- lineout.cpp
void putout(char c);
void blankb(int16_t n);
void putline(const char* line);
void putlinout(int numbered);
void offset(char* s, int16_t n);

// ---- printer.cpp
// Character class (the system's "class"; renamed since class is a keyword).
int16_t class_(char c);
void printout(int numbered);
// printout for a print line known to hold blanks and printing characters only
// (no control function, translation flag or control byte).
void printout_plain(int numbered);
void padv();
int16_t lbc(int16_t row, const char* s);
// The strikes of a character printed with the strike count mcnt (MCNT): the
// count itself up to 6; past it, where bold or double strike were switched on
// again before being switched off, 6 when double strike is in it, else 3:
// more strikes cannot darken the paper, they only take time and paper.
int16_t strikes_of(int16_t mcnt);
void initxu();
void whole();

// ---- stream.cpp
void cputc(int c, FILE* fp);
void cwrite(const char* s, size_t n);
// Hands the bytes written since the last call to the runaway bound
// (note_output); printout calls it once a line.
void count_output();
// The system's error number of the first write to the output that failed
// (0: none).
int output_error();
// Forgets the write error and the bytes not yet counted (reset_state).
void reset_output_stream();

// ---- strikes.cpp (for printout)
// Print the line in OUTBUF2 when it is plain (known: it is known to be) or
// simple, as the passes would, and leave the driver's state as they would;
// false, having done nothing, for any other line.
bool plain_line(bool numbers, bool known);
bool simple_line(bool numbers);
// The line number of a numbered line, printed after its baseline row.
void line_number();

// ---- codes.cpp
int getcode(char* rec);
int16_t value(int16_t base, const char* word);
int16_t digit(char c);
void outstr(const char* rec);
void getot();
void ocode();
void getfr();
// Releases every code record of .ot and .fr (reset_state).
void release_codes();
