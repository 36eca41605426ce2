// format.h -- the formatting engine: what the other subsystems may call.
//
//   width.cpp    strln4: width and vertical extent of output text
//   fill.cpp     getwrd, gwLIN, text, putwrd, Brk, spread, trunc_bl, OUTcat,
//                OUTSP, leadbl, doTI, center, adjust (.ad): filling
//   page.cpp     put, space, need, retract, pbcmd, phead, pfoot, excurs,
//                page_number: vertical spacing and the page cycle
//   environ.cpp  chgenv: the four environments
#pragma once

#include <cstdint>

#include "driver/state.h"

// ---- width.cpp
int16_t strln4(const char* s, int inword, int16_t pagenum, int16_t fmt, int16_t fmtwidth);

// ---- fill.cpp
int getwrd(char* src, char* word);
int gwLIN(char* word);
void text();
void putwrd();
void Brk();
void spread(char* s, int16_t n, int16_t words);
int16_t trunc_bl(char* s);
void doTI(char* line);
void adjust();
// Leading blanks, tabs and tab marks of line, measured as indent from TIVAL:
// returns the indent reached and sets *stop to the first other character.
int16_t lead_indent(char* line, char** stop);

// ---- page.cpp
void put(char* line);
void space(int16_t n);
void need(int16_t n);
void excurs(const char* s, int16_t* top, int16_t* bot);
// The page number that # gives, as an escape and in expressions: the current
// page's while a page is open, the next page's before the first page and once
// a page has ended and the next has not begun.
int16_t page_number();
// Number of retractions so far: text() restarts its word scan when it changes.
unsigned retract_count();

// ---- environ.cpp
void chgenv(int16_t from, int16_t to);
