// traps.cpp -- page traps (.wh, .ch), the input-line trap (.it), the end
// macro (.em), and the two searches the page cycle relies on: dotT (distance
// to the nearest page trap below a line) and setTRAP (where the page cycle
// must stop next).
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"

namespace {

constexpr int TRAPNAMELEN = static_cast<int>(sizeof(TrapRec::macro)) - 1;  // 9

// Reads the word that follows a numeric argument (the trap macro name) into
// word.  The word reader also decides the sentence flag; a trap command must
// leave that flag as it found it.
int word_after(tavix::Engine& e, Filler& f, const char* end, char* word) {
  int16_t keep = f.sentence();
  int got = 0;
  word[0] = 0;
  if (end) got = e.input.take_word_at(end, word);
  f.restore_sentence(keep);
  return got;
}

// A trap entry holds at most nine characters of macro name.  A longer name
// would make the trap call some other macro, so such a command is refused.
bool name_fits(tavix::Engine& e, const char* cmd, const char* word) {
  if (!ascii_name(e, word, cmd)) return false;
  if (static_cast<int>(std::strlen(word)) <= TRAPNAMELEN) return true;
  e.run.message("%s: trap macro name <%s> is longer than %d characters; ignored\n",
                               cmd, word, TRAPNAMELEN);
  return false;
}

}  // namespace

// Forgets the macros that have ended: the stack has gone below the body, to
// the .go line pushed under it.  (When the body's last line is read the stack
// stands at the place itself: that line's command is still part of the run.)
void Traps::settle() {
  const char* low = e_.input.pushback_low();
  for (Running& r : running)
    if (r.below && low < r.below) r.below = nullptr;
}

// The entry whose macro name trapnam points at (TRAPNAM's kind), or -1.
int Traps::entry_of(const char* trapnam) const {
  for (int i = 0; i < NTRAPS; i++)
    if (Ttable[i].macro == trapnam) return i;
  return -1;
}

// The page line of entry i, bottom-relative lines converted.
int16_t Traps::line_of(int i) const {
  int16_t t = Ttable[i].line;
  return t < 0 ? static_cast<int16_t>(t + e_.page.plval()) : t;
}

bool Traps::trap_running(const char* trapnam) {
  const int i = entry_of(trapnam);
  if (i < 0) return false;
  settle();
  return running[i].below != nullptr;
}

void Traps::trap_springs(const char* trapnam) {
  const int i = entry_of(trapnam);
  if (i < 0) return;
  settle();
  running[i] = Running{e_.input.pushback_top(), e_.page.curpag()};
  e_.input.pushback_low_reset();
}

void Traps::traps_page_begun() {
  if (!e_.run.lint_mode()) return;
  settle();
  for (int i = 0; i < NTRAPS; i++)
    if (running[i].below && running[i].page < e_.page.curpag())
      e_.run.lint_trap_next_page(Ttable[i].macro, line_of(i));
}

void Traps::traps_page_ended() {
  if (!e_.run.lint_mode()) return;
  for (int i = 0; i < NTRAPS; i++)
    if (Ttable[i].macro[0] != 0 && line_of(i) >= e_.page.footloc())
      e_.run.lint_trap_unreached(Ttable[i].macro, line_of(i));
}

// .wh N name: one trap per stored line; a second .wh for the same line
// replaces its macro, and .wh N without a name frees the entry.
void Traps::when() {
  char sign = 0;
  const char* end = nullptr;
  int16_t val = e_.commands.get_val2(e_.input.lin(), &sign, &end);
  if (val == NOVALUE) return;
  int16_t line = (sign == '-') ? static_cast<int16_t>(-val) : val;

  char word[LINESIZE];
  word_after(e_, e_.filler, end, word);
  if (!name_fits(e_, ".wh", word)) return;

  int slot = -1;
  for (int i = 0; i < NTRAPS && slot < 0; i++)
    if (Ttable[i].line == line) slot = i;
  if (slot < 0) {
    for (int i = 0; i < NTRAPS && slot < 0; i++)
      if (Ttable[i].macro[0] == 0) slot = i;
    if (slot < 0) {
      // Removing a trap that is not there needs no entry.
      if (word[0] == 0) return;
      e_.run.exitm(".wh: used up entire trap table\n");
    }
    Ttable[slot].line = line;
  }
  std::strcpy(Ttable[slot].macro, word);
}

// .ch name [N]: moves the first trap of that macro to line N, or removes it
// when no line is given.
void Traps::changetrap() {
  char word[LINESIZE];
  Filler& f = e_.filler;
  int16_t keep = f.sentence();
  f.gwLIN(word);  // the command name
  int got = f.gwLIN(word);
  f.restore_sentence(keep);
  if (!got) return;

  char sign = 0;
  const char* end = nullptr;
  int16_t val = e_.commands.get_val2(e_.input.lin(), &sign, &end);
  f.restore_sentence(keep);

  for (int i = 0; i < NTRAPS; i++) {
    if (Ttable[i].macro[0] == 0 || std::strcmp(Ttable[i].macro, word) != 0) continue;
    if (val == NOVALUE)
      Ttable[i].macro[0] = 0;
    else
      Ttable[i].line = (sign == '-') ? static_cast<int16_t>(-val) : val;
    return;
  }
}

// .it N name: the macro runs after the N-th following text line.
void Traps::itset() {
  char sign = 0;
  const char* end = nullptr;
  int16_t val = e_.commands.get_val2(e_.input.lin(), &sign, &end);
  const int16_t before = INTRAP;
  INTRAP = val;
  if (val == NOVALUE || sign == '-') {
    INTRAP = 0;
    ITstring[0] = 0;
    return;
  }
  char word[LINESIZE];
  word_after(e_, e_.filler, end, word);
  if (!ascii_name(e_, word, ".it")) {
    INTRAP = before;
    return;
  }
  std::strcpy(ITstring, word);
}

// .em name: the macro runs once after the last input.
void Traps::EMset() {
  char word[LINESIZE];
  Filler& f = e_.filler;
  int16_t keep = f.sentence();
  f.gwLIN(word);  // the command name
  if (!f.gwLIN(word)) word[0] = 0;
  f.restore_sentence(keep);
  if (!ascii_name(e_, word, ".em")) return;
  std::strcpy(EMstring, word);
}

// Distance from line to the nearest page trap strictly below it, 31767 when
// there is none; *name (when asked for) gets that trap's macro name, and is
// left alone when there is none.  Bottom-relative lines are converted here,
// so they follow the page length in force.  Nothing else is changed (the
// search is const): reading .t asks for the distance only, and TRAPNAM, the
// trap the page cycle springs next, is set by setTRAP alone.
int16_t Traps::dotT(int16_t line, const char** name) const {
  int16_t best = 31767;
  const int16_t page_length = e_.page.plval();
  for (int i = 0; i < NTRAPS; i++) {
    if (Ttable[i].macro[0] == 0) continue;
    int16_t t = Ttable[i].line;
    if (t < 0) t = static_cast<int16_t>(t + page_length);
    int16_t d = static_cast<int16_t>(t - line);
    if (d > 0 && d < best) {
      best = d;
      if (name != nullptr) *name = Ttable[i].macro;
    }
  }
  return best;
}

// The next stop of the page cycle below the page's position: the nearest
// trap or the first line of the bottom margins, whichever comes first.  The
// page keeps it; TRAPNAM gets the trap's macro.
void Traps::setTRAP() {
  Page& page = e_.page;
  page.set_next_stop(dotT(page.vlineno(), &TRAPNAM));
}

const char* Traps::count_input_line() {
  if (INTRAP == 0) return nullptr;
  INTRAP = static_cast<int16_t>(INTRAP - 1);
  return INTRAP == 0 ? ITstring : nullptr;
}
