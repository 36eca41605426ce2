// platform.h -- the layer over what this system lacks of the original machine.
//
//   files.cpp    open_output (the printer device name), open_input (a document
//                named on the command line), open_source (matching an
//                upper-cased source name on a case-sensitive file system)
//   console.cpp  wait_key (the page pause), read_line and discard_line
//                (standard input lines, read as DOS text), take_stdin_error;
//                count_errors, error_bytes: standard error, its bytes counted
//   reader.cpp   read_byte, read_run, close_input, take_read_error: input
//                files read as DOS text through a read-ahead buffer of their
//                own
//   bytes.h      tests on eight bytes at a time, for the scans of lines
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

// Input files as DOS text: carriage returns are dropped and a byte 26 is the
// end of the file, for this and every later read (nothing after it is read).
// Files opened by open_input and open_source are read ahead in large pieces;
// any other stream is read with getc under the same rules.
// Next byte (0..255) of fp, -1 at its end.
int read_byte(FILE* fp);
// Copies into dst, up to cap of them, the ordinary characters that follow in
// fp's read-ahead buffer: blanks, tabs and the printing characters 33 to 126
// other than esc.  Stops before any other byte (newline, carriage return,
// other control bytes, 127 and above, esc) and where the buffered bytes end;
// returns how many were copied (0 for a stream without read-ahead).
int read_run(FILE* fp, char* dst, int cap, int esc);
// The system's error number of a failed read of fp, 0 when there was none.  A
// failed read ends the file as its end would; the error is given once, and
// the next call gives 0.
int take_read_error(FILE* fp);
// For tests: the nth read of an input file's read-ahead from now on (1: the
// next one) fails with the error number err; 0 plans no failure.
void inject_read_fault(long nth, int err);
// Closes an input file, with its read-ahead.
void close_input(FILE* fp);
// Gives fp a read-ahead buffer (open_input and open_source do).
void attach_reader(FILE* fp);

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
// The system's error number of a failed read of standard input by the
// readers above, 0 when there was none; given once, like take_read_error.
int take_stdin_error();
// Makes standard error a stream that writes through the one it was and
// counts the bytes it writes (once per process; later calls do nothing).
void count_errors();
// Bytes written to standard error since count_errors (those still in its
// buffer not yet counted).
long long error_bytes();
// Reads and drops the rest of the current standard input line.
void discard_line();
// Newlines read from standard input so far, by every reader above.
long stdin_lines();
