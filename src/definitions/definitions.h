// definitions.h -- definitions: what the other subsystems may call.
//
//   records.cpp    definition records: allocation, link, name, payload, ids,
//                  the lists and the index of names that searches use, ascii_name
//   strings.cpp    insert (.ds), find2, transfer, showit (-I), dashes
//   macros.cpp     mappend (.de/.am), apatch, mpatch, find, findany, find0,
//                  find0any, rndef (.rn), rmdef/rm1 (.rm), showm (.pm, -M)
//   invoke.cpp     macq1, pbmac: macro calls and argument substitution
//   diversions.cpp Diversions: dappend (.di/.da), divert, enddiv, dtset (.dt)
//   registers.cpp  dovar (.nr), regist, assignfmt (.af), picfmt, itoC, itoR,
//                  itoA, showr (-R)
//   titles.cpp     Titles: the stored titles (.he, .fo, .eh, .oh, .ef, .of),
//                  title3 (.tl); gettl3, puttl3, puttl, putnum
//   traps.cpp      Traps: when (.wh), changetrap (.ch), itset (.it), EMset
//                  (.em), dotT, setTRAP, trap_running: the trap that does
//                  not spring inside its own macro
//
// The definitions store (class Definitions) holds the lists and what the
// first five files keep; their routines that use it are its members, the
// others (the record fields, transfer, the number formats) free functions.
// The diversion being collected, the stored titles and the traps are units
// of their own (classes Diversions, Titles and Traps) with the routines of
// the last three files that use them as members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/state.h"

namespace tavix {
class Engine;
}

// The three lists of definition records, by the names of their heads: the
// named strings, the macros and diversions, the number registers.
enum class Head { SLINK, MLINK, RLINK };

// ---- records.cpp: the parts of a record that need no store
// A definition record is a heap block: a link word (pointer to the next, older
// record), the name with its zero byte, then the payload.  A list head is a
// record with an empty name.
char* rec_link(const char* rec);
void rec_setlink(char* rec, char* next);  // the link word alone (records.cpp)
char* rec_name(char* rec);           // the name field
char* rec_payload(char* rec);        // just past the name's zero byte
int16_t get16(const char* p);        // unaligned 16-bit fields of records
void put16(char* p, int16_t v);
// Under --utf8 and --cp437 names stay ASCII: false, with a warning naming the
// command, for a name that holds a printer character above 127 (such names
// would meet the generated names of continuation blocks and diversion
// records).  Always true otherwise.
bool ascii_name(tavix::Engine& e, const char* name, const char* cmd);
// The bodies of macros and diversions are stored in blocks.  A block is
// closed once its running count of text reaches BLOCKLIMIT and goes on in a
// block named by the patch line at its end: a period, the two bytes of a
// patch name and a newline, PATCHLEN bytes.
constexpr int BLOCKLIMIT = 1000;
constexpr int PATCHLEN = 4;

// ---- strings.cpp: the text copier and the listings' closing line
int transfer(char** s, char** d, char c);
void dashes(tavix::Engine& e);

// ---- registers.cpp: number formats
// Payload of a register record: 16-bit value, format letter, fill character,
// 16-bit width (the last three fields are laid out like PAGFMT).
constexpr int RG_VALUE = 0, RG_LETTER = 2, RG_FILL = 3, RG_WIDTH = 4, RG_SIZE = 6;
// A register's value in its own format (reg = payload from find2 on RLINK);
// buf must hold 255 bytes.  Returns the length.
int16_t regfmt(const char* reg, char* buf);
char* picfmt(const char* fmt, char* target);
int16_t itoC(int64_t n, char* buf, int16_t fmtword, int16_t width);

// The definitions store: the records of the named strings, the macros and
// diversions, and the number registers; the three lists they are linked into
// (SLINK, MLINK, RLINK) with the index of names that searches use; the
// serials that the listings print in place of addresses; the patch names of
// continued blocks and the staging of macro bodies (records.cpp, strings.cpp,
// macros.cpp, invoke.cpp, registers.cpp; the engine, driver/engine.h, holds
// it).  Every record of the lists is released with the store.
class Definitions {
 public:
  explicit Definitions(tavix::Engine& e) : e_(e) {}
  ~Definitions();
  Definitions(const Definitions&) = delete;
  Definitions& operator=(const Definitions&) = delete;

  // ---- records.cpp
  // Every record carries a serial number, unique for the run, that the
  // listings print in place of an address.  Records are linked into the
  // lists, unlinked, renamed and replaced only through the calls below, which
  // keep the index of names that rec_find consults.  A place in a list is a
  // record of it or the list's front (its head, before the newest record).
  char* rec_alloc(size_t size);        // null when the heap is exhausted
  void rec_free(char* rec);            // releases a record (unlinked first if linked)
  unsigned rec_id(const char* rec) const;  // serial of a record (0 for a list head)
  size_t rec_size(const char* rec) const;  // bytes of the record (HEADSIZE for a list head)
  // The place in front of the newest record of the list.
  const char* front(Head list) const;
  // Links rec, its name written, into the list directly behind the place prev
  // (the front: as the newest).
  void rec_link_behind(Head list, const char* prev, char* rec);
  // Takes rec out of its list; returns it.
  char* rec_unlink(char* rec);
  // copy, a copy of the linked record old, takes old's place; old is in no
  // list afterwards.
  void rec_replace(char* old, char* copy);
  // Writes name (of the length of rec's name) over rec's name.
  void rec_rename(char* rec, const char* name);
  // The newest record called name in the list, or null (also for an empty
  // name): constant time on average however long the list.
  char* rec_find(const char* name, Head list) const;
  // The place before rec (the front for the newest); null when rec is not in
  // the list.
  const char* rec_before(Head list, const char* rec) const;

  // ---- strings.cpp
  void insert();
  // A new string record in front of SLINK; ends the run with nomem without heap.
  void newstring(const char* name, const char* value, const char* nomem);
  char* find2(const char* name, Head list) const;
  void showit() const;

  // ---- macros.cpp
  void mappend(Cmd code);
  // Appends the next patch line to text and hands its name out in PN; when the
  // 16129 names are used up the run ends ("apatch(): no more patch names").
  void apatch(char* body);
  // The patch name handed out last (PN).
  const char* pn() const { return PN; }
  // Patches the last block of the named chain (given room for the line first)
  // and returns it; null when no macro has the name.
  char* mpatch(const char* name, Head list);
  // The n bytes of text are the text of a macro or diversion block whose chain
  // goes on: it ends with the patch line that names the block following it.
  bool continued_block(const char* text, size_t n) const;
  char* find(const char* name, Head list) const;
  char* findany(const char* name) const;
  const char* find0(const char* name, Head list) const;
  const char* find0any(const char* name) const;
  void rndef();
  void rmdef();
  void rm1(const char* name);
  void showm(int16_t mode);

  // ---- invoke.cpp
  char* macq1(const char* start) const;
  void pbmac(const char* body, ArgRec* args) const;

  // ---- registers.cpp
  void dovar();
  // Value field of the register (see get16), created if new; null for a name of
  // more than 55 characters, which no register can have.
  char* regist(const char* name);
  void assignfmt();
  void showr() const;

 private:
  // ---- records.cpp
  // The index of one list: the newest record of every name in it, and the
  // place given to the last record put at its front (records.cpp explains).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct ListIndex {
    std::unordered_map<std::string, char*, NameHash, std::equal_to<>> newest;
    uint64_t top = 0;
  };
  char* head_of(int list);
  const char* head_of(int list) const;
  void renumber(int list);
  uint64_t place_behind(int list, char* head, char* prev);
  void join_name(int list, char* rec);
  void leave_name(int list, char* rec);

  // ---- macros.cpp
  void block_start(const char* name);
  void block_add(const char* s, size_t n);
  char* block_close(char* prev, size_t extra);
  void forget_chain();
  char* chain_last(const char* name, Head list);
  char* with_room(char* rec, Head list);
  bool diversion_holds(const char* rec) const;

  tavix::Engine& e_;

  // ---- the lists and their index (records.cpp)
  // The heads: a null link and an empty name.
  char SLINK[HEADSIZE] = {};  // head of the named strings
  char MLINK[HEADSIZE] = {};  // head of macros and diversions
  char RLINK[HEADSIZE] = {};  // head of the number registers
  ListIndex lists[3];
  unsigned next_serial = 1;
  long long stored = 0;  // bytes of the records that exist, headers included

  // ---- patch names and .rm (macros.cpp)
  // The next patch line: '.', 0xFE, 0xFE, '\n'.
  char PatchName[5] = {'.', static_cast<char>(0xFE), static_cast<char>(0xFE), '\n', 0};
  // The patch name handed out last: 0xFE 0xFE.
  char PN[3] = {static_cast<char>(0xFE), static_cast<char>(0xFE), 0};
  int16_t RMRPT = 0;  // .rm reports unknown names after "?"

  // ---- staging of macro bodies (macros.cpp)
  // A block of a body is staged here: the name with its zero byte, then the
  // text.  A block is closed once its running count reaches BLOCKLIMIT, which
  // keeps its text well below the room kept here (lines missing their newline
  // get one when stored, so the text may exceed the count by a few bytes).
  char block[2 * BLOCKLIMIT + 2 * LINESIZE] = {};
  size_t block_len = 0;  // bytes used in block (name, its zero byte, text)
  // The chain found last and its last block, so that appending to one macro
  // again and again does not walk its whole chain each time.  Chains only grow
  // at their end; any release of a record forgets them.
  char* known_first = nullptr;
  char* known_last = nullptr;
  // The line counts of whole chains that the listing has made, by the serial
  // of the first block, each with the last block counted: a chain only grows
  // at its end, so the next listing counts only the blocks added since (a
  // diversion growing while a loop lists the macros on every pass would
  // otherwise cost a walk of all its blocks each time).  Any release of a
  // record, or a patch line added to a block, forgets them all.
  struct ChainCount {
    char* last;
    int lines;
  };
  std::unordered_map<unsigned, ChainCount> chain_counts;
};

// The diversion being collected: its name, counts and statistics record,
// the block being staged in the work area and the columns of the line being
// diverted (diversions.cpp; the engine, driver/engine.h, holds it).  Its
// records are linked into MLINK, whose store releases them.
class Diversions {
 public:
  explicit Diversions(tavix::Engine& e) : e_(e) {}
  Diversions(const Diversions&) = delete;
  Diversions& operator=(const Diversions&) = delete;

  // .di name and .da name (code Cmd::di, Cmd::da), on the command line at
  // LIN: begin collecting; either without a name ends the diversion.
  void dappend(Cmd code);
  // Appends one piece of output to the diversion: a finished line (no
  // newline) or a single newline for a line advance.
  void divert(const char* piece);
  // Ends the diversion: its last block goes to the heap, its statistics
  // record takes the widest line and the line count.
  void enddiv();
  // .dt N name: the diversion trap.
  void dtset();
  // Ends a diversion still being collected when the input is exhausted, with
  // a warning on the error stream; does nothing otherwise.  The end-of-run
  // flush calls it before each final spacing, so that the spacing reaches
  // the page.
  void enddiv_at_end();
  // Counts one line advance of the diversion (DLINES, the register dn).
  void count_advance() { DLINES = static_cast<int16_t>(DLINES + 1); }

  int16_t diverting() const { return DIVERTING; }  // 1 while output is diverted
  int16_t dlines() const { return DLINES; }   // line advances of the diversion
  int16_t dwidth() const { return DWIDTH; }   // its widest line
  const char* dname() const { return DNAME; }  // name of the diversion begun last
  int16_t div_trapline() const;       // trap line of the current diversion
  const char* div_trapmacro() const;  // trap macro name of the current diversion
  // While a diversion is collected, the records it holds: its statistics
  // record, and the closed block its next block goes behind (null before the
  // first is closed); null for both otherwise.
  const char* stats_record() const;
  const char* held_block() const;

 private:
  char* stage_limit();
  void start_block(const char* name);
  void close_block(bool split, const char* who);
  void copy_text(const char* piece);

  tavix::Engine& e_;
  int16_t DIVERTING = 0;          // 1 while output is diverted
  int16_t DLINES = 0;             // line advances in the current diversion
  int16_t DWIDTH = 0;             // widest line of the current diversion
  char DNAME[NAMESIZE] = {};      // name of the diversion begun last
  char* Dstats = nullptr;         // statistics record of the current diversion
  char Dbuff[1005] = {};          // staging area of the diversion block
  int16_t Dsiz = 0;               // running count of the block being filled
  char* Dpe = nullptr;            // start of the staged block
  char* Dpc2 = nullptr;           // write position in Dbuff
  char* Dprev = nullptr;          // record behind which the staged block goes
  int16_t Di = 0;                 // width of the diverted line so far
  int16_t Di2 = 0;                // furthest column before a move back
  int16_t Dp1 = 0, Dp2 = 0, Dp3 = 0;  // columns saved at the three motion marks
  // Set while the first block of a new diversion is still in the work area:
  // it then has no place in MLINK yet.
  bool first_open = false;
  char* text_start = nullptr;     // start of the block's text in Dbuff
};

// The stored header and footer titles of even and odd pages and the
// page-number format (titles.cpp; the engine, driver/engine.h, holds it).
// The commands store them; the page cycle lays them out.
class Titles {
 public:
  explicit Titles(tavix::Engine& e);
  Titles(const Titles&) = delete;
  Titles& operator=(const Titles&) = delete;

  // The pages a stored title is for: .he and .fo set both, .eh and .ef the
  // even pages, .oh and .of the odd ones.
  enum class Pages { both, even, odd };
  // The title on the title command line (a delimiter, then three parts)
  // becomes the header or the footer of those pages.
  void set_header(Pages which, const char* line);
  void set_footer(Pages which, const char* line);
  // Lays out the header or the footer of page number page (an odd or an even
  // page) and hands it on like .tl.
  void put_header(bool odd, int64_t page) const;
  void put_footer(bool odd, int64_t page) const;
  // .tl: the title on the command line, output at once with the page number
  // pagenum; nothing is stored.
  void title3(const char* line, int64_t pagenum);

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
  // register's; decimal, blank fill, width 1 (the constructor's).
  char PAGFMT[4] = {' ', ' ', 0, 0};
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

// ---- diversions.cpp
// Statistics record of a diversion: link, name 0x7F, then these payload fields.
constexpr int DS_WIDTH = 0, DS_LINES = 2, DS_TRAPLINE = 4, DS_TRAPMAC = 6;

// ---- titles.cpp
void gettl3(tavix::Engine& e, const char* line, char* buf, char** p2, char** p3);
void puttl3(tavix::Engine& e, const char* l, const char* c, const char* r, int64_t pagenum, int16_t fmt,
            int16_t width);

