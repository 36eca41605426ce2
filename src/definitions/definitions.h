// definitions.h -- definitions: what the other subsystems may call.
//
//   records.cpp    definition records: allocation, link, name, payload, ids,
//                  the lists and the index of names that searches use, ascii_name
//   strings.cpp    insert (.ds), find2, transfer, showit (-I), dashes
//   macros.cpp     mappend (.de/.am), apatch, mpatch, find, findany, find0,
//                  find0any, rndef (.rn), rmdef/rm1 (.rm), showm (.pm, -M),
//                  release_definitions
//   invoke.cpp     macq1, pbmac: macro calls and argument substitution
//   diversions.cpp dappend (.di/.da), divert, enddiv, dtset (.dt)
//   registers.cpp  dovar (.nr), regist, assignfmt (.af), picfmt, itoC, itoR,
//                  itoA, showr (-R)
//   titles.cpp     Titles: the stored titles (.he, .fo, .eh, .oh, .ef, .of),
//                  title3 (.tl); gettl3, puttl3, puttl, putnum
//   traps.cpp      Traps: when (.wh), changetrap (.ch), itset (.it), EMset
//                  (.em), dotT, setTRAP, trap_running: the trap that does
//                  not spring inside its own macro
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/state.h"

namespace tavix {
class Engine;
}

// The definitions store: strings, macros and registers
// (records.cpp, strings.cpp, macros.cpp, invoke.cpp, registers.cpp; the engine, driver/engine.h, holds it).
class Definitions {
 public:
  explicit Definitions(tavix::Engine& e) : e_(e) {}
  Definitions(const Definitions&) = delete;
  Definitions& operator=(const Definitions&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
};

// The diversion being collected
// (diversions.cpp; the engine, driver/engine.h, holds it).
class Diversions {
 public:
  explicit Diversions(tavix::Engine& e) : e_(e) {}
  Diversions(const Diversions&) = delete;
  Diversions& operator=(const Diversions&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
};

// The stored header and footer titles of even and odd pages and the
// page-number format (titles.cpp; the engine, driver/engine.h, holds it).
// The commands store them; the page cycle lays them out.
class Titles {
 public:
  explicit Titles(tavix::Engine& e) : e_(e) {}
  Titles(const Titles&) = delete;
  Titles& operator=(const Titles&) = delete;

  // The pages a stored title is for: .he and .fo set both, .eh and .ef the
  // even pages, .oh and .of the odd ones.
  enum class Pages { both, even, odd };
  // The title on the title command line (a delimiter, then three parts)
  // becomes the header or the footer of those pages.
  void set_header(Pages which, char* line);
  void set_footer(Pages which, char* line);
  // Lays out the header or the footer of page number page (an odd or an even
  // page) and hands it on like .tl.
  void put_header(bool odd, int64_t page) const;
  void put_footer(bool odd, int64_t page) const;
  // .tl: the title on the command line, output at once with the page number
  // pagenum; nothing is stored.
  void title3(char* line, int64_t pagenum);

  // .af # fmt: the page-number format described by fmt (as picfmt reads it).
  void set_page_format(const char* fmt);
  // Format word of PAGFMT (letter | fill << 8) and its width, as itoC and
  // strln4 take them; its letter and fill character for the listing.
  int16_t pagfmt_word() const {
    return static_cast<int16_t>(static_cast<unsigned char>(PAGFMT[0]) |
                                static_cast<unsigned char>(PAGFMT[1]) << 8);
  }
  int16_t pagfmt_width() const;
  char pagfmt_letter() const { return PAGFMT[0]; }
  char pagfmt_fill() const { return PAGFMT[1]; }

 private:
  tavix::Engine& e_;
  // Page-number format: letter, fill, 16-bit width (see get16), as a
  // register's; decimal, blank fill, width 1.
  char PAGFMT[4] = {' ', ' ', 1, 0};
  char EHEAD[LINESIZE] = {}, OHEAD[LINESIZE] = {};  // even and odd header titles
  char EFOOT[LINESIZE] = {}, OFOOT[LINESIZE] = {};  // even and odd footer titles
  // Starts of the centre and right parts of the headers and the footers.
  char *EH2 = EHEAD, *EH3 = EHEAD, *OH2 = OHEAD, *OH3 = OHEAD;
  char *EF2 = EFOOT, *EF3 = EFOOT, *OF2 = OFOOT, *OF3 = OFOOT;
};

struct TrapRec {                 // one page trap
  int16_t line = 0;              // page line; negative counts from the bottom
  char macro[10] = {};           // trap macro name; empty = free entry
};

// The page traps (.wh, .ch), the input-line trap (.it), the end macro (.em),
// and which trap macros are still being read (traps.cpp; the engine,
// driver/engine.h, holds it).  The page cycle asks it where to stop next
// (setTRAP) and which trap springs there (trapnam).
class Traps {
 public:
  static constexpr int NTRAPS = 10;

  explicit Traps(tavix::Engine& e) : e_(e) {}
  Traps(const Traps&) = delete;
  Traps& operator=(const Traps&) = delete;

  // The commands .wh, .ch, .it and .em, on the command line at LIN.
  void when();
  void changetrap();
  void itset();
  void EMset();

  // Distance from line to the nearest page trap strictly below it, 31767
  // when there is none; *name (when asked for) gets that trap's macro name.
  int16_t dotT(int16_t line, const char** name = nullptr) const;
  // Computes the next stop of the page cycle below the current line (the
  // nearest trap or the footer area) and the trap found there (trapnam).
  void setTRAP();
  // Macro name of the trap found by the last setTRAP; null when none.
  const char* trapnam() const { return TRAPNAM; }
  // Entry i of the trap table (0 <= i < NTRAPS).
  const TrapRec& entry(int i) const { return Ttable[i]; }

  // The macro of the page trap whose name trapnam is (an entry of the table)
  // is still being read: that trap does not spring again until it has ended.
  bool trap_running(const char* trapnam);
  // That trap springs: its macro is about to be pushed back above what is
  // pending now.
  void trap_springs(const char* trapnam);
  // For --lint: a page has begun while a trap macro of an earlier page still
  // runs; a page has ended with traps that lie in its bottom margins.
  void traps_page_begun();
  void traps_page_ended();

  // Counts one text line against the input-line trap: the trap's macro name
  // when this line springs it, else null.
  const char* count_input_line();
  int16_t intrap() const { return INTRAP; }      // text lines still to count
  const char* itstring() const { return ITstring; }
  const char* emstring() const { return EMstring; }  // end macro; empty if none

 private:
  // A page trap whose macro is still being read: the place of the push-back
  // stack below its body (null when none runs) and the page it sprang on.  A
  // trap does not spring again while its own macro runs: a footer macro whose
  // .bp runs the next page past the trap line would otherwise call itself on
  // every page until the push-back stack is full.
  struct Running {
    const char* below = nullptr;
    int64_t page = 0;
  };
  void settle();
  int entry_of(const char* trapnam) const;
  int16_t line_of(int i) const;

  tavix::Engine& e_;
  TrapRec Ttable[NTRAPS];          // page traps; all free, line 0
  const char* TRAPNAM = nullptr;   // macro name of the nearest trap found
  int16_t INTRAP = 0;              // text lines until the input-line trap
  char ITstring[LINESIZE] = {};    // input-line trap macro
  char EMstring[LINESIZE] = {};    // end macro
  Running running[NTRAPS];         // the trap macros being read
};

// ---- records.cpp
// A definition record is a heap block: a link word (pointer to the next, older
// record), the name with its zero byte, then the payload.  A list head is a
// record with an empty name.  Every record also carries a serial number, unique
// for the run, that the listings print in place of an address.  Records are
// linked into the lists SLINK, MLINK and RLINK, unlinked, renamed and
// replaced only through the calls below, which keep the index of names that
// rec_find consults.
char* rec_alloc(size_t size);        // null when the heap is exhausted
void rec_free(char* rec);            // releases a record (unlinked first if linked)
unsigned rec_id(const char* rec);    // serial of a record (0 for a list head)
size_t rec_size(const char* rec);    // bytes of the record (HEADSIZE for a list head)
char* rec_link(const char* rec);
void rec_setlink(char* rec, char* next);  // the link word alone (records.cpp)
char* rec_name(char* rec);           // the name field
char* rec_payload(char* rec);        // just past the name's zero byte
int16_t get16(const char* p);        // unaligned 16-bit fields of records
void put16(char* p, int16_t v);
// Links rec, its name written, into the list at head directly behind prev
// (the head itself: at the front).
void rec_link_behind(char* head, char* prev, char* rec);
// Takes rec out of its list; returns it.
char* rec_unlink(char* rec);
// copy, a copy of the linked record old, takes old's place; old is in no
// list afterwards.
void rec_replace(char* old, char* copy);
// Writes name (of the length of rec's name) over rec's name.
void rec_rename(char* rec, const char* name);
// The newest record called name in the list at head, or null (also for an
// empty name): constant time on average however long the list.
char* rec_find(const char* name, char* head);
// Forgets every name and starts the serials at 1 again (the lists have been
// emptied).
void rec_restart();
// Releases every record of the three lists, which are empty afterwards, and
// restarts.
void rec_release_all();
// Under --utf8 and --cp437 names stay ASCII: false, with a warning naming the
// command, for a name that holds a printer character above 127 (such names
// would meet the generated names of continuation blocks and diversion
// records).  Always true otherwise.
bool ascii_name(const char* name, const char* cmd);
// The record whose link is rec (the head for the newest); null when rec is
// not in the list at head.
char* rec_before(char* head, const char* rec);
// The bodies of macros and diversions are stored in blocks.  A block is
// closed once its running count of text reaches BLOCKLIMIT and goes on in a
// block named by the patch line at its end: a period, the two bytes of a
// patch name and a newline, PATCHLEN bytes.
constexpr int BLOCKLIMIT = 1000;
constexpr int PATCHLEN = 4;

// ---- strings.cpp
void insert();
// A new string record in front of SLINK; ends the run with nomem without heap.
void newstring(const char* name, const char* value, const char* nomem);
char* find2(const char* name, char* head);
int transfer(char** s, char** d, char c);
void showit();
void dashes();

// ---- macros.cpp
void mappend(Cmd code);
// Appends the next patch line to text and hands its name out in PN; when the
// 16129 names are used up the run ends ("apatch(): no more patch names").
void apatch(char* body);
// Patches the last block of the named chain (given room for the line first)
// and returns it; null when no macro has the name.
char* mpatch(const char* name, char* head);
// The n bytes of text are the text of a macro or diversion block whose chain
// goes on: it ends with the patch line that names the block following it.
bool continued_block(const char* text, size_t n);
char* find(const char* name, char* head);
char* findany(const char* name);
char* find0(const char* name, char* head);
char* find0any(const char* name);
void rndef();
void rmdef();
void rm1(const char* name);
void showm(int16_t mode);
// Releases every string, macro, diversion and register (reset_state).
void release_definitions();

// ---- invoke.cpp
char* macq1(const char* start);
void pbmac(const char* body, ArgRec* args);

// ---- diversions.cpp
// Forgets the block of a diversion left in the work area (release_definitions;
// Dbuff and its pointers are start values of the state register).
void forget_diversion_work();
// Statistics record of a diversion: link, name 0x7F, then these payload fields.
constexpr int DS_WIDTH = 0, DS_LINES = 2, DS_TRAPLINE = 4, DS_TRAPMAC = 6;
void dappend(Cmd code);
void divert(const char* piece);
void enddiv();
void dtset();
int16_t div_trapline();            // trap line of the current diversion
const char* div_trapmacro();       // trap macro name of the current diversion
// Ends a diversion still being collected when the input is exhausted, with a
// warning on the error stream; does nothing otherwise.  The end-of-run flush
// calls it before each final spacing, so that the spacing reaches the page.
void enddiv_at_end();

// ---- registers.cpp
// Payload of a register record: 16-bit value, format letter, fill character,
// 16-bit width (the last three fields are laid out like PAGFMT).
constexpr int RG_VALUE = 0, RG_LETTER = 2, RG_FILL = 3, RG_WIDTH = 4, RG_SIZE = 6;
void dovar();
// Value field of the register (see get16), created if new; null for a name of
// more than 55 characters, which no register can have.
char* regist(const char* name);
// A register's value in its own format (reg = payload from find2 on RLINK);
// buf must hold 255 bytes.  Returns the length.
int16_t regfmt(const char* reg, char* buf);
void assignfmt();
char* picfmt(const char* fmt, char* target);
int16_t itoC(int64_t n, char* buf, int16_t fmtword, int16_t width);
void showr();

// ---- titles.cpp
void gettl3(char* line, char* buf, char** p2, char** p3);
void puttl3(const char* l, const char* c, const char* r, int64_t pagenum, int16_t fmt,
            int16_t width);

