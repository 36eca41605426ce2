// environ.cpp -- the four formatting environments.  An environment is the
// state of one stream of text: the line being filled, the fill and adjust
// switches, indents, ruler and margins, line spacing and print modes.  Each
// has a save slot; chgenv parks the live state in one slot and loads another.
#include <cstring>

#include "driver/engine.h"
#include "format/format.h"

namespace {

// The variables of an environment, each beside its four save slots: the
// numbers, the 255-byte buffers (copied whole) and the line-spacing stack.
struct Number {
  int16_t* live;
  int16_t* slots;
};
const Number numbers[] = {
    {&MCNT, MCNTs},       {&XF, XFs},           {&UF, UFs},
    {&FILL, FILLs},       {&JUSTIFY, JUSTIFYs}, {&TIVAL, TIVALs},
    {&CEVAL, CEVALs},     {&OUTPOS, OUTPOSs},   {&OUTW, OUTWs},
    {&OUTWRDS, OUTWRDSs}, {&OUTTOP, OUTTOPs},   {&OUTBOT, OUTBOTs},
    {&BPOS, BPOSs},       {&SENTENCE, SENTENCEs},
};
struct Buffer {
  char* live;
  char (*slots)[LINESIZE];
};
const Buffer buffers[] = {
    {OUTBUF, OUTBUFs}, {GPWBUF, GPWBUFs}, {OUTBUF2, OUTBUF2s}};

// Copies the live environment into slot s.
void save_to(int s) {
  for (const Number& n : numbers) n.slots[s] = *n.live;
  for (const Buffer& b : buffers) std::memcpy(b.slots[s], b.live, LINESIZE);
  std::memcpy(LSVALs[s], LSVAL, sizeof LSVAL);
}

// Makes slot s the live environment.
void load_from(int s) {
  for (const Number& n : numbers) *n.live = n.slots[s];
  for (const Buffer& b : buffers) std::memcpy(b.live, b.slots[s], LINESIZE);
  std::memcpy(LSVAL, LSVALs[s], sizeof LSVAL);
}

}  // namespace

// Saves the live state into slot from (unless -1), then loads slot to
// (unless -1).  Any other slot number makes the call do nothing.  The ruler
// and the margins are the commands' and swapped by them.
void chgenv(int16_t from, int16_t to) {
  if (from < -1 || from > 3 || to < -1 || to > 3) return;
  if (from != -1) save_to(from);
  if (to != -1) load_from(to);
  tavix::current().commands.chgenv(from, to);
}

// Every save slot of the variables above starts as a copy of their start
// values; the units' own slots start so when they are made.
void start_environments() {
  for (int s = 0; s < 4; s++) save_to(s);
}
