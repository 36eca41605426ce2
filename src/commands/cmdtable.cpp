// cmdtable.cpp -- the table of two-letter command names and their codes (Cmd,
// commands.h).  The line dispatcher, the dispatcher and the handlers that
// serve two commands compare against the Cmd names, never numbers.
#include <array>
#include <cstdint>

#include "commands/commands.h"

namespace {

struct CmdName {
  char name[3];
  Cmd code;
};

// Every two-letter name occurs once, so the order does not matter.  The
// single-character names "..", ".{" and ".}" are recognised before the table.
constexpr CmdName CMDTABLE[] = {
    {"if", Cmd::if_}, {"ie", Cmd::ie}, {"el", Cmd::el}, {"fi", Cmd::fi}, {"ti", Cmd::ti},
    {"bp", Cmd::bp}, {"br", Cmd::br}, {"ce", Cmd::ce}, {"ls", Cmd::ls}, {"nf", Cmd::nf},
    {"pl", Cmd::pl}, {"sp", Cmd::sp}, {"st", Cmd::st}, {"fo", Cmd::fo}, {"he", Cmd::he},
    {"m1", Cmd::m1}, {"m2", Cmd::m2}, {"m3", Cmd::m3}, {"m4", Cmd::m4}, {"ig", Cmd::ig},
    {"ne", Cmd::ne}, {"ff", Cmd::ff}, {"sc", Cmd::sc}, {"eh", Cmd::eh}, {"oh", Cmd::oh},
    {"ef", Cmd::ef}, {"of", Cmd::of}, {"ab", Cmd::ab}, {"tf", Cmd::tf}, {"cf", Cmd::cf},
    {"ic", Cmd::ic}, {"ou", Cmd::ou}, {"ad", Cmd::ad}, {"na", Cmd::na}, {"fr", Cmd::fr},
    {"ds", Cmd::ds}, {"de", Cmd::de}, {"am", Cmd::am}, {"nr", Cmd::nr}, {"di", Cmd::di},
    {"da", Cmd::da}, {"so", Cmd::so}, {"ot", Cmd::ot}, {"tm", Cmd::tm}, {"bj", Cmd::bj},
    {"af", Cmd::af}, {"^z", Cmd::ctrl_z}, {"rl", Cmd::rl}, {"ev", Cmd::ev}, {"rm", Cmd::rm},
    {"rn", Cmd::rn}, {"pm", Cmd::pm}, {"mc", Cmd::mc}, {"nm", Cmd::nm}, {"nn", Cmd::nn},
    {"pc", Cmd::pc}, {"po", Cmd::po}, {"lc", Cmd::lc}, {"tc", Cmd::tc}, {"wh", Cmd::wh},
    {"ch", Cmd::ch}, {"it", Cmd::it}, {"em", Cmd::em}, {"dt", Cmd::dt}, {"tl", Cmd::tl},
    {"go", Cmd::go},
};

// The code of every pair of 7-bit characters, looked up at once instead of
// searched for in CMDTABLE: none where no name is made of the pair.
constexpr auto CODES = [] {
  std::array<Cmd, 128 * 128> codes{};
  codes.fill(Cmd::none);
  for (const CmdName& e : CMDTABLE)
    codes[static_cast<size_t>(e.name[0]) * 128 + static_cast<size_t>(e.name[1])] = e.code;
  return codes;
}();

}  // namespace

// Code of the command named at p (just after the control character).  Only
// the first two characters count; nothing is changed.
Cmd comtyp1(const char* p) {
  char c1 = p[0];
  if (c1 == '.') return Cmd::dots;
  if (c1 == '{') return Cmd::open_block;
  if (c1 == '}') return Cmd::close_block;
  if (c1 == 0) return Cmd::none;  // no second character to look at
  const unsigned char u1 = static_cast<unsigned char>(c1);
  const unsigned char u2 = static_cast<unsigned char>(p[1]);
  if (u1 >= 128 || u2 >= 128) return Cmd::none;  // every name is of 7-bit characters
  return CODES[static_cast<size_t>(u1) * 128 + u2];
}
