// environ.cpp -- the four formatting environments.  An environment is the
// state of one stream of text: the line being filled, the fill and adjust
// switches, indents, ruler and margins, line spacing and print modes.  Each
// has a save slot; chgenv parks the live state in one slot and loads another.
//
// Each unit that keeps a part of the environment keeps that part's slots
// beside it and swaps its own part; Filler::chgenv checks the slot numbers and
// has every part swapped.  The parts still kept as globals are swapped here,
// through a table of each variable beside its four slots.
#include <cstring>

#include "driver/engine.h"
#include "format/format.h"

namespace {

// The variables of an environment, each beside its four save slots: the
// numbers and the 255-byte buffers (copied whole).  The page swaps its own
// part, the line-spacing stack.
struct Number {
  int16_t* live;
  int16_t* slots;
};
const Number numbers[] = {
    {&MCNT, MCNTs}, {&XF, XFs}, {&UF, UFs}, {&BPOS, BPOSs},
};
struct Buffer {
  char* live;
  char (*slots)[LINESIZE];
};
const Buffer buffers[] = {{OUTBUF2, OUTBUF2s}};

// Copies the live environment into slot s.
void save_to(int s) {
  for (const Number& n : numbers) n.slots[s] = *n.live;
  for (const Buffer& b : buffers) std::memcpy(b.slots[s], b.live, LINESIZE);
}

// Makes slot s the live environment.
void load_from(int s) {
  for (const Number& n : numbers) *n.live = n.slots[s];
  for (const Buffer& b : buffers) std::memcpy(b.live, b.slots[s], LINESIZE);
}

}  // namespace

void chgenv_globals(int16_t from, int16_t to) {
  if (from != -1) save_to(from);
  if (to != -1) load_from(to);
}

void Filler::chgenv(int16_t from, int16_t to) {
  if (from < -1 || from > 3 || to < -1 || to > 3) return;
  FillEnvironment& live = *this;
  if (from != -1) slots[static_cast<size_t>(from)] = live;
  if (to != -1) live = slots[static_cast<size_t>(to)];
  chgenv_globals(from, to);
  e_.commands.chgenv(from, to);
  e_.page.chgenv(from, to);
}
