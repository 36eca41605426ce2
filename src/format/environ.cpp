// environ.cpp -- the four formatting environments.  An environment is the
// state of one stream of text: the line being filled, the fill and adjust
// switches, indents, ruler and margins, line spacing and print modes.  Each
// has a save slot; chgenv parks the live state in one slot and loads another.
#include <cstring>

#include "format/format.h"

namespace {

void save_to(int s) {
  MCNTs[s] = MCNT;
  XFs[s] = XF;
  UFs[s] = UF;
  FILLs[s] = FILL;
  JUSTIFYs[s] = JUSTIFY;
  TIVALs[s] = TIVAL;
  CEVALs[s] = CEVAL;
  std::memcpy(RULERs[s], RULER, LINESIZE);
  std::memcpy(OUTBUFs[s], OUTBUF, LINESIZE);
  std::memcpy(GPWBUFs[s], GPWBUF, LINESIZE);
  std::memcpy(OUTBUF2s[s], OUTBUF2, LINESIZE);
  OUTPOSs[s] = OUTPOS;
  OUTWs[s] = OUTW;
  OUTWRDSs[s] = OUTWRDS;
  OUTTOPs[s] = OUTTOP;
  OUTBOTs[s] = OUTBOT;
  BPOSs[s] = BPOS;
  SENTENCEs[s] = SENTENCE;
  std::memcpy(LSVALs[s], LSVAL, sizeof LSVAL);
  INVALs[s] = INVAL;
  RMVALs[s] = RMVAL;
}

void load_from(int s) {
  MCNT = MCNTs[s];
  XF = XFs[s];
  UF = UFs[s];
  FILL = FILLs[s];
  JUSTIFY = JUSTIFYs[s];
  TIVAL = TIVALs[s];
  CEVAL = CEVALs[s];
  std::memcpy(RULER, RULERs[s], LINESIZE);
  std::memcpy(OUTBUF, OUTBUFs[s], LINESIZE);
  std::memcpy(GPWBUF, GPWBUFs[s], LINESIZE);
  std::memcpy(OUTBUF2, OUTBUF2s[s], LINESIZE);
  OUTPOS = OUTPOSs[s];
  OUTW = OUTWs[s];
  OUTWRDS = OUTWRDSs[s];
  OUTTOP = OUTTOPs[s];
  OUTBOT = OUTBOTs[s];
  BPOS = BPOSs[s];
  SENTENCE = SENTENCEs[s];
  std::memcpy(LSVAL, LSVALs[s], sizeof LSVAL);
  INVAL = INVALs[s];
  RMVAL = RMVALs[s];
}

}  // namespace

// Saves the live state into slot from (unless -1), then loads slot to
// (unless -1).  Any other slot number makes the call do nothing.
void chgenv(int16_t from, int16_t to) {
  if (from < -1 || from > 3 || to < -1 || to > 3) return;
  if (from != -1) save_to(from);
  if (to != -1) load_from(to);
}
