// registers.cpp -- number registers (.nr, .af), their number formats, the
// decimal, roman and alphabetic forms of numbers and the -R listing.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"

static char* itoR(int64_t n, char* buf);
static char* itoA(int64_t n, char* buf);

namespace {
// A register record is assembled in a 64-byte work area: a 16-bit link, the
// name with its zero byte and the six payload bytes, so a name holds at most
// this many characters.
constexpr size_t REGNAME_ROOM = 55;

constexpr int16_t REG_MAX = 30000;

void lower(char* s) {
  for (; *s; s++) *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

// Takes the command word and the register name off the line; false (with a
// message) when there is no usable name.
bool regname(tavix::Engine& e, char* name, const char* cmd) {
  char word[LINESIZE];
  e.filler.gwLIN(word);
  if (!e.filler.gwLIN(name)) {
    e.run.message("%s has no register name\n", cmd);
    return false;
  }
  if (!ascii_name(e, name, cmd)) return false;
  if (std::strcmp(name, "#") != 0 && std::strlen(name) > REGNAME_ROOM) {
    e.run.message("register name <%s> longer than %u characters; %s ignored\n", name,
                                 static_cast<unsigned>(REGNAME_ROOM), cmd);
    return false;
  }
  return true;
}
}  // namespace

// .nr name value: sets a register (created with 1 if new) or, for the name #,
// the number of the next page.  Relative values with + and -; the result lies
// between 0 (1 for #) and 30000.
void Definitions::dovar() {
  char name[LINESIZE];
  if (!regname(e_, name, ".nr")) return;
  char sign = 0;
  const char* end = nullptr;
  int16_t val = e_.commands.get_val2(e_.input.lin(), &sign, &end);
  if (std::strcmp(name, "#") == 0) {
    e_.page.set_next_page_number(val, sign, REG_MAX);
    return;
  }
  char* p = regist(name);
  if (!p) return;
  int16_t v = get16(p + RG_VALUE);
  if (val != NOVALUE && (sign == '+' || sign == '-')) {
    const int sum = sign == '+' ? v + val : v - val;
    if (sum < -32768 || sum > 32767) e_.run.lint_wrapped("the value of .nr");
  }
  set(&v, val, sign, 1, 0, REG_MAX);
  put16(p + RG_VALUE, v);
}

// The value field of the newest register called name; a new register (value
// 1, plain decimal) is made when there is none.  Null for a name that does not
// fit a register record.
char* Definitions::regist(const char* name) {
  if (char* p = find2(name, Head::RLINK)) return p;
  size_t n = std::strlen(name);
  if (n > REGNAME_ROOM) return nullptr;
  char* r = rec_alloc(sizeof(char*) + n + 1 + RG_SIZE);
  if (!r) e_.run.exitm("regist(): cannot malloc\n");
  std::memcpy(rec_name(r), name, n + 1);
  char* p = rec_payload(r);
  put16(p + RG_VALUE, 1);
  p[RG_LETTER] = ' ';
  p[RG_FILL] = ' ';
  put16(p + RG_WIDTH, 1);
  rec_link_behind(Head::RLINK, RLINK, r);
  return p;
}

// .af name format: the format of a register (created if new) or, for the name
// #, of the page number.
void Definitions::assignfmt() {
  char name[LINESIZE];
  if (!regname(e_, name, ".af")) return;
  const char* p = e_.input.lin();
  while (*p == ' ' || *p == '\t') p++;
  char fmt[LINESIZE];
  size_t n = 0;
  if (*p == '"') {
    // Up to the closing quote; without one, the rest of the line.
    for (p++; *p && *p != '"' && n < sizeof fmt - 1; p++) fmt[n++] = *p;
  } else {
    for (; *p && *p != ' ' && *p != '\t' && *p != '\n' && n < sizeof fmt - 1; p++)
      fmt[n++] = *p;
  }
  fmt[n] = 0;
  if (std::strcmp(name, "#") == 0) {
    e_.titles.set_page_format(fmt);
    return;
  }
  if (char* r = regist(name)) picfmt(fmt, r + RG_LETTER);
}

// Stores the format described by fmt into target (format letter, fill
// character, 16-bit width): the width is the length of the text, the letter
// the first of A, a, I, i in it ('1', decimal, if none), the fill character its
// first character.  A missing text, or one that begins with a control
// character, is refused: null, nothing changed.
char* picfmt(const char* fmt, char* target) {
  if (!fmt || static_cast<signed char>(fmt[0]) < 32) return nullptr;
  char letter = '1';
  for (const char* p = fmt; *p; p++)
    if (*p == 'A' || *p == 'a' || *p == 'I' || *p == 'i') {
      letter = *p;
      break;
    }
  target[0] = letter;
  target[1] = fmt[0];
  put16(target + 2, static_cast<int16_t>(std::strlen(fmt)));
  return target;
}

// Writes n into buf in the format given by the format word (letter in the low
// byte, fill character in the high byte), right-aligned in width columns with
// the fill character; returns the length written.  buf must hold 255 bytes;
// widths beyond 254 are taken as 254.  n is a register's value or a page
// number, which counts past the 16-bit range.
int16_t itoC(int64_t n, char* buf, int16_t fmtword, int16_t width) {
  const char letter = static_cast<char>(fmtword & 0xFF);
  const char fill = static_cast<char>((fmtword >> 8) & 0xFF);
  switch (letter) {
    case 'i':
      itoR(n, buf);
      lower(buf);
      break;
    case 'I':
      itoR(n, buf);
      break;
    case 'a':
      itoA(n, buf);
      lower(buf);
      break;
    case 'A':
      itoA(n, buf);
      break;
    default: {
      // Decimal, with a minus sign when negative.
      char digits[20];
      int d = 0;
      uint64_t v = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
      do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v != 0);
      char* p = buf;
      if (n < 0) *p++ = '-';
      while (d > 0) *p++ = digits[--d];
      *p = 0;
      break;
    }
  }
  int k = static_cast<int>(std::strlen(buf));
  int w = width > LINESIZE - 1 ? LINESIZE - 1 : width;
  if (k >= w) return static_cast<int16_t>(k);
  std::memmove(buf + (w - k), buf, static_cast<size_t>(k) + 1);
  std::memset(buf, fill, static_cast<size_t>(w - k));
  return static_cast<int16_t>(w);
}

// Upper-case roman numeral of n: "0" for 0, empty for a negative n, and one M
// for every thousand however many there are, as far as a line holds them (a
// page number past 242,000 is cut at the 254th character).
static char* itoR(int64_t n, char* buf) {
  char* p = buf;
  if (n <= 0) {
    if (n == 0) *p++ = '0';
    *p = 0;
    return buf;
  }
  // The hundreds, tens and units take at most 12 characters.
  const int64_t most = LINESIZE - 1 - 12;
  for (int64_t m = n / 1000 < most ? n / 1000 : most; m > 0; m--) *p++ = 'M';
  static const char* const digits[3] = {"CDM", "XLC", "IVX"};  // one, five, ten
  int rest = static_cast<int>(n % 1000);
  for (int place = 0, div = 100; place < 3; place++, div /= 10) {
    int d = rest / div % 10;
    const char* u = digits[place];
    if (d == 9) {
      *p++ = u[0];
      *p++ = u[2];
    } else if (d == 4) {
      *p++ = u[0];
      *p++ = u[1];
    } else {
      if (d >= 5) *p++ = u[1];
      for (int i = d % 5; i > 0; i--) *p++ = u[0];
    }
  }
  *p = 0;
  return buf;
}

// Upper-case alphabetic numeral of n: bijective base 26, A = 1, Z = 26,
// AA = 27; "0" for 0, empty for a negative n.
static char* itoA(int64_t n, char* buf) {
  if (n <= 0) {
    buf[0] = n == 0 ? '0' : 0;
    buf[n == 0 ? 1 : 0] = 0;
    return buf;
  }
  char tmp[16];
  int k = 0;
  int64_t v = n;
  while (v > 0) {
    int r = static_cast<int>(v % 26);
    int letter = r == 0 ? 26 : r;
    tmp[k++] = static_cast<char>('A' + letter - 1);
    v = (v - letter) / 26;
  }
  for (int i = 0; i < k; i++) buf[i] = tmp[k - 1 - i];
  buf[k] = 0;
  return buf;
}

// -R: the page number and every register, newest first.
void Definitions::showr() const {
  fputs("REGISTERS and <values> and [format]:\n", e_.platform.console_err());
  const Titles& titles = e_.titles;
  fprintf(e_.platform.console_err(), "#   <%lld>  [%c%c %d]\n",
          static_cast<long long>(e_.page.newpag()), titles.pagfmt_fill(), titles.pagfmt_letter(),
          titles.pagfmt_width());
  for (char* r = rec_link(RLINK); r; r = rec_link(r)) {
    const char* p = rec_payload(r);
    fprintf(e_.platform.console_err(), "%s ", rec_name(r));
    fprintf(e_.platform.console_err(), "<%d>  [%c%c %d]\n", get16(p + RG_VALUE), p[RG_FILL],
            p[RG_LETTER], get16(p + RG_WIDTH));
  }
  dashes(e_);
}

int16_t regfmt(const char* reg, char* buf) {
  int16_t word = static_cast<int16_t>(static_cast<unsigned char>(reg[RG_LETTER]) |
                                      static_cast<unsigned char>(reg[RG_FILL]) << 8);
  return itoC(get16(reg + RG_VALUE), buf, word, get16(reg + RG_WIDTH));
}
