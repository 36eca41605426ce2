// stderr.h -- read before every source file of the playground's module (the
// compiler's -include, web/CMakeLists.txt): standard error as a stream that
// can be replaced.
//
// The formatter counts the bytes of its messages toward the runaway bound on
// output by putting a counting stream in place of standard error
// (count_errors, src/platform/console.cpp).  This C library declares stderr
// constant, so here the name stands for a variable that starts as the real
// standard error and that count_errors may change; without it every line
// would have to ask the file system for the position of the messages file.
#pragma once

#include <cstdio>

inline std::FILE* tavix_stderr = stderr;
#undef stderr
#define stderr tavix_stderr
#define TAVIX_REPLACEABLE_STDERR 1
