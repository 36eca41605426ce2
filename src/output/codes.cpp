// codes.cpp -- printer codes defined by the source file.
//
// A code record is a plain heap block of N + 1 bytes: the count N (0 to 126)
// and the N bytes to send.  .ot defines the translation of a character after
// the translation flag (TPTR) or the control function of a character after
// the control-function character (CPTR); .fr defines the strings that switch
// the printer to fractional line feeds (FRSTRING) and back (WHSTRING); .ou
// sends a code sequence at once.
//
// A code sequence is a base word (B, D, H, O or Q) and code words, over as
// many lines as needed; ";" starts a comment up to the end of its line and a
// word beginning with "." ends the sequence.  A sequence that the end of the
// input cuts off before its end word fails like any faulty sequence, with
// "\nGETCODE: end of input in code sequence", and nothing is defined or sent;
// the current line is left empty and used up, so that the line loop finds the
// end of the input in its turn.
#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

// Longest sequence: the count byte, 126 codes, and room for the rejected
// 127th code.
constexpr int MAXCODES = 126;
constexpr int RECSIZE = MAXCODES + 2;

// Reads the next input line for a sequence that goes on; 0 at end of input.
bool nextline(tavix::Engine& e) {
  if (e.input.fgets3() != nullptr) return true;
  // No line is left: the current line is empty and used up.
  e.input.consume_line();
  e.run.message("\nGETCODE: end of input in code sequence");
  return false;
}

// A copy of a record in a block of exactly its size; fatal when the heap is
// exhausted.
char* keep(tavix::Engine& e, const char* rec, const char* failure) {
  const size_t n = static_cast<unsigned char>(rec[0]);
  char* blk = static_cast<char*>(std::malloc(n + 1));
  if (blk == nullptr) e.run.exitm(failure);
  std::memcpy(blk, rec, n + 1);
  return blk;
}

// Replaces the record in *slot with blk; nothing else refers to the old one.
void replace(char** slot, char* blk) {
  std::free(*slot);
  *slot = blk;
}

// The decimal value of the .fr argument: an optional sign and digits, as the
// standard string-to-integer conversion reads them (no number: 0), held
// within -9999..9999, which the caller clamps further.
int decimal(const char* s) {
  int sign = 1;
  if (*s == '-' || *s == '+') {
    if (*s == '-') sign = -1;
    s++;
  }
  int r = 0;
  while (*s >= '0' && *s <= '9') {
    if (r < 9999) r = r * 10 + (*s - '0');
    s++;
  }
  if (r > 9999) r = 9999;
  return sign * r;
}

}  // namespace

// Reads a code sequence from the input: a base letter (B, D, H, O or Q), then
// numbers, over as many lines as needed, up to a word starting with ".".  rec
// gets the count byte and the codes.  Returns '.' on success, else 0 or the
// first character of the faulty word.
int getcode(tavix::Engine& e, char* rec) {
  char word[LINESIZE];
  if (e.filler.gwLIN(word) == 0) return 0;
  int16_t base;
  switch (word[0]) {
    case 'B': case 'b': base = 2; break;
    case 'D': case 'd': base = 10; break;
    case 'H': case 'h': base = 16; break;
    case 'O': case 'o':
    case 'Q': case 'q': base = 8; break;
    default: return 0;
  }
  rec[0] = 0;
  int count = 0;
  while (count <= MAXCODES) {
    while (e.filler.gwLIN(word) == 0) {
      if (!nextline(e)) return 0;
    }
    if (word[0] == ';') {  // comment: the rest of the line is skipped
      if (!nextline(e)) return 0;
      continue;
    }
    if (word[0] == '.') {
      rec[0] = static_cast<char>(count);
      return '.';
    }
    const int16_t v = value(base, word);
    if (v < 0) return word[0];
    rec[count + 1] = static_cast<char>(v & 0xFF);
    count++;
  }
  e.run.message("\nGETCODE: code sequence too long");
  return 0;
}

// The number word in base; -1 when the word holds anything else.
int16_t value(int16_t base, const char* word) {
  int16_t r = 0;
  const char* p = word;
  for (;;) {
    const int16_t d = digit(*p);
    if (d < 0 || d >= base) break;
    r = static_cast<int16_t>(r * base + d);
    p++;
  }
  if (*p == 0 || *p == ' ' || *p == '\t' || *p == '\n') return r;
  return -1;
}

// Value of a digit or letter (either case) as a digit of up to base 36; -1 else.
int16_t digit(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(c - 'A' + 10);
  return -1;
}

// Sends the codes of a code record to the printer.
void Printer::outstr(const char* rec) {
  if (rec == nullptr) return;
  const int n = static_cast<unsigned char>(rec[0]);
  for (int i = 1; i <= n; i++) cputc(rec[i]);
}

// .ot fc base codes . : defines the codes sent for c after the translation or
// control flag f.
void Printer::getot() {
  char word[LINESIZE];
  e_.filler.gwLIN(word);  // the command word
  if (e_.filler.gwLIN(word) == 0) return;
  // The flags are compared with their current values.
  const char flag = word[0];
  const char c = word[1];
  if (!names_code(flag, c)) return;
  char rec[RECSIZE];
  if (getcode(e_, rec) != '.') {
    e_.run.message("\n.OT: error in line: %s\n", e_.input.line());
    return;
  }
  define_code(flag, c, rec);
}

// .ou base codes . : sends the codes to the printer at once.
void Printer::ocode() {
  char word[LINESIZE];
  e_.filler.gwLIN(word);  // the command word
  char rec[RECSIZE];
  // Sent at once: a line still being filled is printed after the codes.
  if (getcode(e_, rec) == '.')
    outstr(rec);
  else
    e_.run.message("\nOCODE: error in:\n%s", e_.input.line());
}

// .fr n base codes . : sets n fractional steps per line and the codes that
// switch to them (to whole line feeds when n is 1).
void Printer::getfr() {
  char word[LINESIZE];
  e_.filler.gwLIN(word);  // the command word
  if (e_.filler.gwLIN(word) == 0) return;
  int n = decimal(word);
  if (n < 1) n = 1;
  if (n > 4) n = 4;
  FRVAL = static_cast<int16_t>(n);
  char rec[RECSIZE];
  if (getcode(e_, rec) != '.') {
    e_.run.message("\n.FR: error in line:\n%s", e_.input.line());
    return;
  }
  define_feeds(FRVAL, rec);
}

bool Printer::names_code(char flag, char c) const {
  return (flag == static_cast<char>(TFVAL[0]) || flag == static_cast<char>(e_.commands.cfval())) &&
         c > 32;
}

void Printer::define_code(char flag, char c, const char* rec) {
  if (!names_code(flag, c)) return;
  const bool translation = flag == static_cast<char>(TFVAL[0]);
  char* blk = rec ? keep(e_, rec, "getot(): cannot malloc\n") : nullptr;
  replace(translation ? &TPTR[c - 32] : &CPTR[c - 32], blk);
}

void Printer::define_feeds(int16_t n, const char* rec) {
  if (n < 1) n = 1;
  if (n > 4) n = 4;
  FRVAL = n;
  char* blk = rec ? keep(e_, rec, "getfr(): cannot malloc\n") : nullptr;
  replace(FRVAL == 1 ? &WHSTRING : &FRSTRING, blk);
}

bool Printer::send_fraction_code() {
  if (FRSTRING == nullptr || FRVAL == 1) return false;
  outstr(FRSTRING);
  return true;
}

bool Printer::send_whole_code() {
  if (WHSTRING == nullptr) return false;
  outstr(WHSTRING);
  return true;
}

Printer::~Printer() {
  for (int i = 0; i < 96; i++) {
    replace(&TPTR[i], nullptr);
    replace(&CPTR[i], nullptr);
  }
  replace(&FRSTRING, nullptr);
  replace(&WHSTRING, nullptr);
}
