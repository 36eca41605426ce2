// state.h -- the sizes and special values that the units of the formatter's
// state share.  The state itself is held by the units of the engine made for
// each run (driver/engine.h), each with its start values.
//
// All integers are the formatter's signed 16-bit integers (int16_t); arithmetic
// on them wraps modulo 65536 when the result is stored back.  Value stacks are
// four int16_t entries of which entry 0 is the current value.  Buffer sizes
// include the terminating NUL.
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
