// driver.h -- driver and input: what the other subsystems may call.
//
//   state.h / state.cpp  the formatter state register and its start values
//   defaults.cpp         reset_state, init_defaults
//   main.cpp             main: hands the command line to tavix_main
//   entry.cpp            tavix_main, --help and --version, the argument passes,
//                        range (-O), gloss (-G), exitm
//   input.cpp            putback, pbstr, ngetc, kgetc: push-back and the keyboard;
//                        note_*: the runaway bounds; input_failed: read errors
//   linereader.cpp       fgets3, readonly: input lines with escapes expanded
//   dispatch.cpp         dolns, action, inaction, act2, conderr, process,
//                        skip_blanks, ignore (.ig): the line loop and conditionals
//   source.cpp           source (.so), endso, input_name: the source-file stack
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/state.h"

// ---- entry.cpp
// Runs the whole program on the command line; returns the exit status.
int tavix_main(int argc, char** argv);
// Writes the message verbatim to standard error, flushes the output written so
// far and ends the run with exit status 1.  Every fatal condition ends here.
[[noreturn]] void exitm(const char* msg);
// Thrown by exitm instead of ending the process in the fuzz build (TAVIX_FUZZ).
struct FatalExit {};
// Ends the run through exitm with "Error on writing <name>" once a write to the
// output has failed (a full disk, a pipe closed by its reader).
void check_output();
void range(const char* s);  // -O page range

// ---- input.cpp
void putback(char c);
void pbstr(const char* s);
int ngetc(FILE* fp);  // next input character, -1 at end of input
// A file has just been opened at level FPTR: its physical lines are counted
// from 1 for the warning about bytes above 127, given once per file.
void file_begun();
// For the line reader: copies up to cap characters that ngetc would deliver
// next and that need no rule of their own (ordinary characters, not esc):
// from the push-back stack while it holds any, else from the file when the
// keyboard is off; returns how many.
int plain_run(char* dst, int cap, int esc);
// Counts one escape expansion or macro call; ends the run when text has been
// expanding into more text for too long without any input being read.
void note_expansion();
// Counts one line read by the line reader; ends the run when lines have been
// read for too long without any input being read.
void note_line();
// Counts one page begun or trap sprung; ends the run when pages and traps
// have gone on for too long without any input being read.
void note_costly();
// Counts one file sourced; ends the run when files have been sourced for too
// long without any line of the command line's files or the keyboard read.
void note_source();
// Counts one of them that could not be opened; ends the run when too many
// were missing.
void note_missing();
// Counts one warning about a byte the printer has no use for; ends the run
// when too many have been written without any input being read.
void note_warning();
// Counts bytes sent to the printer; ends the run when so much output (bytes
// written to standard error included) has been made without any input being
// read that the text can only be running away.
void note_output(long bytes);
// True once a read of an input file or of standard input has failed (each
// failure was reported with "Error on reading <name>: reason"); a failure of
// standard input not yet reported is reported now.
bool input_failed();
// Forgets the expansion count and a keyboard line cut in pieces (reset_state).
void reset_input();

// ---- linereader.cpp
char* fgets3();             // next line into LINE; null at end of input

// ---- dispatch.cpp
// Argument record filled by process.
struct ArgRec {
  int16_t count;     // arguments after the name, 0..9
  char* words[10];   // word 0 = name; null where there is no word
  char line[256];    // copy of the line, words terminated in place
};
void dolns();
int16_t process(ArgRec* rec);
void skip_blanks();
void ignore();

// ---- source.cpp
void source();
void endso();
// The input being read, as warnings about its end name it: the current
// file's name (as .F gives it), "keyboard input" while the keyboard is read,
// "input" when no file is open any more (the end macro and the last page).
const char* input_name();
