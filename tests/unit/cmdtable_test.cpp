// cmdtable_test.cpp -- command names to their codes (comtyp1).
#include <gtest/gtest.h>

#include "commands/commands.h"

// Two letters pick a command's code, so "brx" gives br, while a lone "b" or an empty line gives
// none.
TEST(CommandNames, Codes) {
  const struct {
    // May hold a byte such as 0xE9, negative where char is signed; in either letter's place it
    // must give none.
    const char* line;
    Cmd code;
  } cases[] = {
      {"if 1 x\n", Cmd::if_}, {"ie 1 x\n", Cmd::ie},  {"el\n", Cmd::el},
      {"{\n", Cmd::open_block}, {"}\n", Cmd::close_block}, {"..\n", Cmd::dots},
      {"am m\n", Cmd::am},     {"da d\n", Cmd::da},    {"^z 26\n", Cmd::ctrl_z},
      {"go 1\n", Cmd::go},     {"fi\n", Cmd::fi},      {"brx\n", Cmd::br},  // two letters count
      {"xx\n", Cmd::none},     {"b\n", Cmd::none},     {"", Cmd::none},
      {"b\xe9\n", Cmd::none},  {"\xe9r\n", Cmd::none},
  };
  for (const auto& c : cases) EXPECT_EQ(comtyp1(c.line), c.code) << c.line;
}
