// cmdtable.cpp -- the table of two-letter command names and their fixed codes.
//
// The codes are fixed: the line dispatcher, the dispatcher and the handlers
// that serve two commands compare against these numbers.  Codes 0..4 are the
// conditional and block commands, 5 means "no built-in command".
#include <array>
#include <cstdint>

#include "commands/commands.h"

namespace {

struct CmdName {
  char name[3];
  int16_t code;
};

// Every two-letter name occurs once, so the order does not matter.  The
// single-character names "..", ".{" and ".}" are recognised before the table.
constexpr CmdName CMDTABLE[] = {
    {"if", 0},  {"ie", 1},  {"el", 2},  {"fi", 6},  {"ti", 7},  {"bp", 8},
    {"br", 9},  {"ce", 10}, {"ls", 11}, {"nf", 12}, {"pl", 13}, {"sp", 14},
    {"st", 15}, {"fo", 16}, {"he", 17}, {"m1", 18}, {"m2", 19}, {"m3", 20},
    {"m4", 21}, {"ig", 22}, {"ne", 24}, {"ff", 25}, {"sc", 26}, {"eh", 27},
    {"oh", 28}, {"ef", 29}, {"of", 30}, {"ab", 31}, {"tf", 32}, {"cf", 33},
    {"ic", 34}, {"ou", 35}, {"ad", 36}, {"na", 37}, {"fr", 38}, {"ds", 39},
    {"de", 40}, {"am", 41}, {"nr", 42}, {"di", 43}, {"da", 44}, {"so", 45},
    {"ot", 46}, {"tm", 47}, {"bj", 48}, {"af", 49}, {"^z", 50}, {"rl", 51},
    {"ev", 52}, {"rm", 53}, {"rn", 54}, {"pm", 55}, {"mc", 56}, {"nm", 57},
    {"nn", 58}, {"pc", 59}, {"po", 60}, {"lc", 61}, {"tc", 62}, {"wh", 63},
    {"ch", 64}, {"it", 65}, {"em", 66}, {"dt", 67}, {"tl", 68}, {"go", 69},
};

// The code of every pair of 7-bit characters, looked up at once instead of
// searched for in CMDTABLE: 5 where no name is made of the pair.
constexpr auto CODES = [] {
  std::array<int8_t, 128 * 128> codes{};
  codes.fill(5);
  for (const CmdName& e : CMDTABLE)
    codes[static_cast<size_t>(e.name[0]) * 128 + static_cast<size_t>(e.name[1])] =
        static_cast<int8_t>(e.code);
  return codes;
}();

}  // namespace

// Code of the command named at p (just after the control character).  Only
// the first two characters count; nothing is changed.
int16_t comtyp1(const char* p) {
  char c1 = p[0];
  if (c1 == '.') return 23;
  if (c1 == '{') return 3;
  if (c1 == '}') return 4;
  if (c1 == 0) return 5;  // no second character to look at
  const unsigned char u1 = static_cast<unsigned char>(c1);
  const unsigned char u2 = static_cast<unsigned char>(p[1]);
  if (u1 >= 128 || u2 >= 128) return 5;  // every name is of 7-bit characters
  return CODES[static_cast<size_t>(u1) * 128 + u2];
}
