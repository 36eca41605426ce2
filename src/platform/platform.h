// platform.h -- the layer over what this system lacks of the original machine.
//
//   files.cpp    open_output (the printer device name), open_source (matching an
//                upper-cased source name on a case-sensitive file system)
//   console.cpp  wait_key (the page pause), read_line (standard input lines)
#pragma once

#include <cstddef>
#include <cstdio>

// Opens the output named on the command line for writing in binary mode; the
// printer device name "prn" is mapped to this system's printer.  Null on failure.
FILE* open_output(const char* name);
// Opens a source file for reading: the name as given (already upper-cased by
// the caller), then as written, then a case-insensitive match in its directory.
FILE* open_source(const char* upper, const char* written);
// The page pause: waits for one key without echo; returns at end of input.
void wait_key();
// Reads one line of standard input without its newline into buf (at most cap-1
// characters kept; the rest of a longer line is discarded).  Returns 0 at end
// of input with buf empty, else 1.
int read_line(char* buf, size_t cap);
