// platform.h -- the layer over what this system lacks of the original machine.
//
//   files.cpp    open_output (the printer device name), open_input (a document
//                named on the command line), open_source (matching an
//                upper-cased source name on a case-sensitive file system)
//   console.cpp  wait_key (the page pause), read_line and discard_line
//                (standard input lines, read as DOS text)
#pragma once

#include <cstddef>
#include <cstdio>

// The printer device: the output name "prn" (any case) is written to this file.
constexpr const char* PRINTER_DEVICE = "/dev/lp0";

// Opens the output named on the command line for writing in binary mode
// (created or truncated); the name "prn", in any case, opens PRINTER_DEVICE,
// which must exist (it is never created).  Null on failure.
FILE* open_output(const char* name);
// Opens a document named on the command line for reading; null when it can't
// be opened or names a directory.
FILE* open_input(const char* name);
// Opens a source file for reading: the upper-cased name if such a file exists,
// else the name as written, else a file of its directory whose name matches
// the last part of the name without regard to case (the first such name in
// byte order, so the choice does not depend on the directory's order).
// Null when none opens.
FILE* open_source(const char* upper, const char* written);

// The page pause: flushes standard error, then waits for one key.  On a
// terminal the key is read from /dev/tty without echo and without waiting for
// a line end; otherwise one byte of standard input is read.  At the end of
// standard input it returns at once.  Writes nothing.
void wait_key();

// Results of read_line.
constexpr int LINE_EOF = 0;       // end of standard input, nothing read
constexpr int LINE_WHOLE = 1;     // a whole line (its newline not stored)
constexpr int LINE_PARTIAL = 2;   // cap-1 characters stored, the line goes on

// Flushes standard error, then reads one line of standard input into buf as
// DOS text: carriage returns are dropped and a byte 26 is the end of input,
// for this and every later call; NUL bytes are dropped, so that they can't cut
// the line short.  At most cap-1 characters are stored and the rest of a
// longer line stays unread (LINE_PARTIAL).  A last line without a newline
// counts as whole.  buf is always terminated.
int read_line(char* buf, size_t cap);
// Reads and drops the rest of the current standard input line.
void discard_line();
// Newlines read from standard input so far, by every reader above.
long stdin_lines();
