// environ.cpp -- the four formatting environments.  An environment is the
// state of one stream of text: the line being filled, the fill and adjust
// switches, indents, ruler and margins, line spacing and print modes.  Each
// has a save slot; chgenv parks the live state in one slot and loads another.
//
// Each unit that keeps a part of the environment keeps that part's slots
// beside it and swaps its own part: the Filler the line being filled, the
// commands the ruler with its indent and margin, the page the line-spacing
// stack, the printer the print line and modes.  Filler::chgenv checks the
// slot numbers and has every part swapped.
#include "driver/engine.h"
#include "format/format.h"

void Filler::chgenv(int16_t from, int16_t to) {
  if (from < -1 || from > 3 || to < -1 || to > 3) return;
  FillEnvironment& live = *this;
  if (from != -1) slots[static_cast<size_t>(from)] = live;
  if (to != -1) live = slots[static_cast<size_t>(to)];
  e_.commands.chgenv(from, to);
  e_.page.chgenv(from, to);
  e_.printer.chgenv(from, to);
}
