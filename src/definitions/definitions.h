// definitions.h -- definitions: what the other subsystems may call.
//
//   records.cpp    definition records: allocation, link, name, payload, ids,
//                  the filter of names that searches consult first, ascii_name
//   strings.cpp    insert (.ds), find2, transfer, showit (-I), dashes
//   macros.cpp     mappend (.de/.am), apatch, mpatch, find, findany, find0,
//                  find0any, rndef (.rn), rmdef/rm1 (.rm), showm (.pm, -M),
//                  release_definitions
//   invoke.cpp     macq1, pbmac: macro calls and argument substitution
//   diversions.cpp dappend (.di/.da), divert, enddiv, dtset (.dt)
//   registers.cpp  dovar (.nr), regist, assignfmt (.af), picfmt, itoC, itoR,
//                  itoA, showr (-R)
//   titles.cpp     gettl3, title3 (.tl), puttl3, puttl, putnum
//   traps.cpp      when (.wh), changetrap (.ch), itset (.it), EMset (.em),
//                  dotT, setTRAP
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/state.h"

// ---- records.cpp
// A definition record is a heap block: a link word (pointer to the next, older
// record), the name with its zero byte, then the payload.  A list head is a
// record with an empty name.  Every record also carries a serial number, unique
// for the run, that the listings print in place of an address.
char* rec_alloc(size_t size);        // null when the heap is exhausted
void rec_free(char* rec);            // releases a record made by rec_alloc
unsigned rec_id(const char* rec);    // serial of a record (0 for a list head)
size_t rec_size(const char* rec);    // bytes of the record (HEADSIZE for a list head)
char* rec_link(const char* rec);
void rec_setlink(char* rec, char* next);
char* rec_name(char* rec);           // the name field
char* rec_payload(char* rec);        // just past the name's zero byte
int16_t get16(const char* p);        // unaligned 16-bit fields of records
void put16(char* p, int16_t v);
// Every name given to a record of the list at head is told to rec_named;
// rec_maybe is false for a name that no record of that list has ever had, so
// that searches for it can stop at once.
void rec_named(const char* head, const char* name);
bool rec_maybe(const char* head, const char* name);
// Forgets every name and starts the serials at 1 again (the lists have been
// emptied).
void rec_restart();
// Under --utf8 and --cp437 names stay ASCII: false, with a warning naming the
// command, for a name that holds a printer character above 127 (such names
// would meet the generated names of continuation blocks and diversion
// records).  Always true otherwise.
bool ascii_name(const char* name, const char* cmd);
// The record whose link is rec, searched from head; null when rec is not in
// the list.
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
int16_t itoC(int16_t n, char* buf, int16_t fmtword, int16_t width);
void showr();
int16_t pagfmt_word();             // format word of PAGFMT (letter | fill << 8)
int16_t pagfmt_width();            // width of PAGFMT

// ---- titles.cpp
void gettl3(char* line, char* buf, char** p2, char** p3);
void title3(char* line, int16_t pagenum, int16_t fmt, int16_t width);
void puttl3(const char* l, const char* c, const char* r, int16_t pagenum, int16_t fmt,
            int16_t width);

// ---- traps.cpp
void when();
void changetrap();
void itset();
void EMset();
int16_t dotT(int16_t line, char** name = nullptr);
void setTRAP();
