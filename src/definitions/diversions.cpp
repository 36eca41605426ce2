// diversions.cpp -- collecting formatted output into a macro (.di, .da), the
// diversion trap (.dt), and the statistics record (widest line, line advances,
// trap line and macro) that follows a diversion's last block in MLINK.
//
// The block being filled lives in the work area Dbuff as the block's name,
// its zero byte and the text collected so far; its link is decided when the
// block is closed and copied to the heap.  A closed block goes directly in
// front of the statistics record (first block) or directly behind the block
// closed before it, so a diversion's chain is always followed by its own
// statistics record, whatever was defined while the diversion was collected.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

constexpr int SPARE = 4;          // room for one patch line after a block's text
constexpr int TRAPMACSIZE = LINESIZE;
constexpr size_t STATSIZE = sizeof(char*) + 2 + DS_TRAPMAC + TRAPMACSIZE;
// A statistics record ends with this byte, just past its trap macro field.
// No macro block can end with it (every block ends with its text's zero byte
// or with zeroed spare bytes), so a macro that happens to be called 0x7F is
// never taken for statistics.
constexpr size_t STATRECSIZE = STATSIZE + 1;
constexpr char STATMARK = static_cast<char>(0xFF);

// A statistics record made by new_stats (named 0x7F, of its size and mark).
bool is_stats(const Definitions& defs, char* rec) {
  const char* n = rec_name(rec);
  return static_cast<unsigned char>(n[0]) == 0x7F && n[1] == 0 &&
         defs.rec_size(rec) == STATRECSIZE && rec[STATSIZE] == STATMARK;
}

// A fresh statistics record: width 0, no lines, no trap set.
char* new_stats(tavix::Engine& e, Definitions& defs, const char* who) {
  char* r = defs.rec_alloc(STATRECSIZE);
  if (!r) e.run.exitm(who);
  r[STATSIZE] = STATMARK;
  char* n = rec_name(r);
  n[0] = 0x7F;
  n[1] = 0;
  char* p = rec_payload(r);
  put16(p + DS_WIDTH, 0);
  put16(p + DS_LINES, 0);
  put16(p + DS_TRAPLINE, NOVALUE);
  p[DS_TRAPMAC] = 0;
  return r;
}

// Links rec into MLINK directly behind prev.
void link_behind(Definitions& defs, const char* prev, char* rec) {
  defs.rec_link_behind(Head::MLINK, prev, rec);
}

}  // namespace

// Highest position of Dbuff a text byte may take: room stays for the text's
// terminator, a patch line and its terminator.
char* Diversions::stage_limit() { return Dbuff + sizeof Dbuff - PATCHLEN - 2; }

// Starts a new block called name in the work area.
void Diversions::start_block(const char* name) {
  size_t n = std::strlen(name);
  std::memcpy(Dbuff, name, n + 1);
  Dpe = Dbuff;
  text_start = Dbuff + n + 1;
  Dpc2 = text_start;
  *Dpc2 = 0;
}

// Copies the block of the work area to the heap (its text, a patch line when
// split, and spare bytes for a later patch line) and links it into MLINK.
void Diversions::close_block(bool split, const char* who) {
  *Dpc2 = 0;
  if (split) {
    e_.definitions.apatch(text_start);
    Dpc2 += std::strlen(Dpc2);
  }
  size_t used = static_cast<size_t>(Dpc2 - Dbuff) + 1;
  char* rec = e_.definitions.rec_alloc(sizeof(char*) + used + SPARE);
  if (!rec) e_.run.exitm(who);
  std::memcpy(rec_name(rec), Dbuff, used);

  const char* prev = Dprev;
  if (first_open) {
    // In front of the statistics record, behind anything defined since the
    // diversion began.
    prev = Dstats ? e_.definitions.rec_before(Head::MLINK, Dstats) : nullptr;
    if (!prev) {
      prev = e_.definitions.front(Head::MLINK);
      Dstats = nullptr;
    }
  }
  link_behind(e_.definitions, prev, rec);
  if (!Dstats) {
    Dstats = new_stats(e_, e_.definitions, who);
    link_behind(e_.definitions, rec, Dstats);
  }
  Dprev = rec;
  first_open = false;
}

// Copies piece into the block, keeping the column of the line being diverted
// and the widest line; control-function pairs and translation flags take no
// column, and motions back are followed so that overprinted text counts once.
void Diversions::copy_text(const char* piece) {
  char tf = static_cast<char>(e_.printer.tfval());
  char cf = static_cast<char>(e_.commands.cfval());
  char* limit = stage_limit();
  auto store = [&](char c) {
    if (Dpc2 < limit) *Dpc2++ = c;
  };
  for (const char* s = piece; *s; s++) {
    char c = *s;
    if (c == '\n') {
      Di = max(Di, Di2);
      DWIDTH = max(DWIDTH, Di);
      Di = Di2 = Dp1 = Dp2 = Dp3 = 0;
      store(c);
    } else if (c == tf) {
      store(c);
    } else if (c == cf) {
      store(c);
      char y = s[1];
      if (y == 0) break;
      store(y);
      s++;
      switch (y) {
        case '(': Dp1 = Di; break;
        case '[': Dp2 = Di; break;
        case '{': Dp3 = Di; break;
        case ')': Di2 = max(Di2, Di); Di = Dp1; break;
        case ']': Di2 = max(Di2, Di); Di = Dp2; break;
        case '}': Di2 = max(Di2, Di); Di = Dp3; break;
        case 'H':
        case 'h':
          Di2 = max(Di2, Di);
          if (Di != 0) Di--;
          break;
        default: break;
      }
    } else {
      Di++;
      store(c);
    }
  }
  *Dpc2 = 0;
}

// .di name and .da name (code Cmd::di, Cmd::da) begin collecting; either without a
// name ends the diversion being collected.
void Diversions::dappend(Cmd code) {
  const char* lin = e_.input.lin();
  const char* p = lin;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') p++;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '\n' || *p == 0) {
    if (DIVERTING)
      enddiv();
    else
      e_.run.message(".de or .am is UNnamed\n");
    return;
  }
  if (DIVERTING) {
    e_.run.message("Cannot nest diversions; <%s> ignored.\n", lin);
    return;
  }
  size_t n = 0;
  while (p[n] && class_(e_, p[n]) == 1) n++;
  if (n >= sizeof DNAME) {
    e_.run.message("diversion name <%.*s> is longer than %d characters; ignored\n",
                   static_cast<int>(n), p, static_cast<int>(sizeof DNAME) - 1);
    return;
  }
  char name[NAMESIZE];
  std::memcpy(name, p, n);
  name[n] = 0;
  if (!ascii_name(e_, name, code == Cmd::da ? ".da" : ".di")) return;
  std::strcpy(DNAME, name);

  // .da of a known name continues its chain: a patch line on its last block
  // calls the new one.
  Definitions& defs = e_.definitions;
  char* last =
      code == Cmd::da && defs.find(name, Head::MLINK) ? defs.mpatch(name, Head::MLINK) : nullptr;
  if (last) {
    start_block(defs.pn());
    Dprev = last;
    first_open = false;
    Dsiz = 9;
    char* next = rec_link(last);
    if (next && is_stats(defs, next)) {
      Dstats = next;
      char* st = rec_payload(Dstats);
      DLINES = get16(st + DS_LINES);
      DWIDTH = get16(st + DS_WIDTH);
    } else {
      // A macro that was no diversion gains a statistics record of its own,
      // directly behind its last block; its counts start from nothing.
      Dstats = new_stats(e_, defs, "dappend(): cannot malloc\n");
      link_behind(defs, last, Dstats);
      DLINES = DWIDTH = 0;
    }
  } else {
    Dstats = new_stats(e_, defs, "dappend(): cannot malloc\n");
    link_behind(defs, defs.front(Head::MLINK), Dstats);
    Dprev = nullptr;  // no block closed yet
    first_open = true;
    start_block(name);
    DLINES = DWIDTH = Di = Di2 = Dp1 = Dp2 = Dp3 = 0;
    Dsiz = static_cast<int16_t>(n + 7);
  }
  DIVERTING = 1;
}

// Appends one piece of output to the diversion: a finished line (no newline)
// or a single newline for a line advance.
void Diversions::divert(const char* piece) {
  if (!DIVERTING || !Dpc2) return;
  size_t len = std::strlen(piece);
  Dsiz = static_cast<int16_t>(Dsiz + static_cast<int16_t>(len));
  // Blocks are only split between lines: a block whose last line still waits
  // for its newline takes that newline first, or the patch line would be read
  // back as part of the text line.
  bool at_line_start = Dpc2 == text_start || Dpc2[-1] == '\n';
  bool fits = static_cast<size_t>(stage_limit() - Dpc2) >= len;
  if (Dsiz >= BLOCKLIMIT && (at_line_start || !fits)) {
    close_block(true, "divert(): cannot malloc\n");
    start_block(e_.definitions.pn());
    Dsiz = static_cast<int16_t>(len + 7);
    Di = Di2 = Dp1 = Dp2 = Dp3 = 0;
  }
  copy_text(piece);
}

// Ends the diversion: the last block goes to the heap and the statistics
// record takes the widest line and the line count.
void Diversions::enddiv() {
  if (!DIVERTING) return;
  close_block(false, "enddiv(): cannot malloc\n");
  Di = max(Di, Di2);
  DWIDTH = max(DWIDTH, Di);
  char* st = rec_payload(Dstats);
  put16(st + DS_WIDTH, DWIDTH);
  put16(st + DS_LINES, DLINES);
  DIVERTING = 0;
  // The records belong to MLINK alone from now on; .rm may release them.
  Dstats = nullptr;
  Dprev = nullptr;
  Dpc2 = nullptr;
}

// A diversion still being collected when the input is exhausted is ended
// here, before the last page is finished, so that its text is kept as a
// macro and the final spacing goes to the page.
void Diversions::enddiv_at_end() {
  if (!DIVERTING) return;
  e_.run.message("Diversion <%s> not ended at end of input; ended now.\n", DNAME);
  enddiv();
}

// .dt N name: the macro runs when the diversion has collected N line
// advances, counted from its start; .dt without a value, with a minus, or
// without a name clears the trap.
void Diversions::dtset() {
  if (!DIVERTING) {
    e_.run.message("No current diversion; .dt ignored.\n");
    return;
  }
  char sign = 0;
  const char* end = nullptr;
  int16_t val = e_.commands.get_val2(e_.input.lin(), &sign, &end);
  char* st = rec_payload(Dstats);
  put16(st + DS_TRAPLINE, val);
  char* mac = st + DS_TRAPMAC;
  if (val == NOVALUE || sign == '-') {
    put16(st + DS_TRAPLINE, 0);
    mac[0] = 0;
    return;
  }
  char word[LINESIZE];
  Filler& f = e_.filler;
  int16_t keep = f.sentence();
  int got = end ? e_.input.take_word_at(end, word) : 0;
  f.restore_sentence(keep);
  if (!got || !ascii_name(e_, word, ".dt")) {
    put16(st + DS_TRAPLINE, 0);
    mac[0] = 0;
    return;
  }
  std::strcpy(mac, word);
}

int16_t Diversions::div_trapline() const {
  if (!DIVERTING || !Dstats) return NOVALUE;
  return get16(rec_payload(Dstats) + DS_TRAPLINE);
}

const char* Diversions::div_trapmacro() const {
  if (!DIVERTING || !Dstats) return "";
  return rec_payload(Dstats) + DS_TRAPMAC;
}

const char* Diversions::stats_record() const { return DIVERTING ? Dstats : nullptr; }

const char* Diversions::held_block() const {
  return DIVERTING ? Dprev : nullptr;
}
