// expr.cpp -- numeric command arguments and the expression language.
//
// get_val2 reads the first argument of a command line, setnxtval each further
// one.  An argument is an optional sign character ('+', '-' or '!', handed to
// the caller) and an expression:
//
//   comparison  A | A op B        op: > >= < <= <> = & :   (at most one)
//   additive    [+|-] term { (+|-) term }
//   term        primary { (*|/|%) primary }
//   primary     number | ( comparison ) | 'str'str' | "str"str" | name
//
// A name is a number register, or "#" for the page number (that of the next
// page once a page has ended and the next has not begun, as the escape \#\).  Any
// error abandons the whole expression: it is reported with an echo of the
// argument and a caret under the place of the error, and the result is
// NOVALUE.  Division or remainder by zero and -32768 / -1 are errors too,
// reported with the caret under the divisor; the scan still reads the rest of
// the expression, so that what follows it on the line is taken as usual.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"

namespace {

// The resume point of error recovery: thrown from any depth of the
// evaluator, caught by expr.  xptr is left at the place of the error.
struct ExprError {};

[[noreturn]] void jumper() { throw ExprError{}; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '#';
}

}  // namespace

// v as a 16-bit value; notes when it does not fit.
int16_t Commands::wrap(int v) {
  if (v < -32768 || v > 32767) wrapped = true;
  return static_cast<int16_t>(v);
}

// A string equality test; xptr is on the opening delimiter.
int16_t Commands::strtest() {
  char q = *xptr++;
  const char* s1 = xptr;
  while (*xptr && *xptr != q) xptr++;
  size_t n1 = static_cast<size_t>(xptr - s1);
  if (*xptr) xptr++;
  const char* s2 = xptr;
  while (*xptr && *xptr != q) xptr++;
  size_t n2 = static_cast<size_t>(xptr - s2);
  if (*xptr) xptr++;
  return (n1 == n2 && std::memcmp(s1, s2, n1) == 0) ? 1 : 0;
}

// A primary: a number, a parenthesised comparison, a string test or a name.
int16_t Commands::expr3() {
  char c = *xptr;
  if (c >= '0' && c <= '9') {
    int16_t v = 0;
    while (*xptr >= '0' && *xptr <= '9') v = wrap(v * 10 + (*xptr++ - '0'));
    return v;
  }
  if (c == '(') {
    xptr++;
    int16_t v = expr0();
    if (*xptr != ')') jumper();
    xptr++;
    return v;
  }
  if (c == '\'' || c == '"') return strtest();
  // A name: the error position is its first character.
  const char* start = xptr;
  char name[LINESIZE];
  size_t n = 0;
  while (is_name_char(*xptr)) {
    if (n < sizeof name - 1) name[n++] = *xptr;
    xptr++;
  }
  name[n] = 0;
  // Between pages the page that counts is the next one, as for the escape
  // \#\: a macro that ends a page and then asks whether the page is even
  // tests the page about to begin.
  // Expressions are 16-bit: a page number past 32767 wraps there, as any value.
  if (n == 1 && name[0] == '#') return static_cast<int16_t>(e_.page.page_number());
  char* reg = n ? e_.definitions.find2(name, Head::RLINK) : nullptr;
  if (!reg) {
    xptr = start;
    jumper();
  }
  return get16(reg);
}

// A term: primaries joined by *, / and %.
int16_t Commands::expr2() {
  int16_t v = expr3();
  for (;;) {
    char op = *xptr;
    if (op != '*' && op != '/' && op != '%') return v;
    xptr++;
    const char* at = xptr;  // where the divisor starts, for the error report
    int16_t w = expr3();
    if (op == '*') {
      v = wrap(v * w);
    } else {
      if (w == 0 || (v == -32768 && w == -1)) {
        if (baddiv == nullptr) baddiv = at;
        continue;
      }
      v = static_cast<int16_t>(op == '/' ? v / w : v % w);
    }
  }
}

// An additive expression: an optional sign, then terms joined by + and -.
int16_t Commands::expr1() {
  char sign = *xptr;
  if (sign == '+' || sign == '-') xptr++;
  int16_t v = expr2();
  if (sign == '-') v = wrap(-v);
  for (;;) {
    char op = *xptr;
    if (op != '+' && op != '-') return v;
    xptr++;
    int16_t w = expr2();
    v = wrap(op == '+' ? v + w : v - w);
  }
}

// A comparison: an additive expression, or two joined by one comparison
// operator (1 for true, 0 for false).
int16_t Commands::expr0() {
  int16_t a = expr1();
  char op = *xptr;
  char op2 = 0;
  switch (op) {
    case '>':
      xptr++;
      if (*xptr == '=') op2 = *xptr++;
      break;
    case '<':
      xptr++;
      if (*xptr == '=' || *xptr == '>') op2 = *xptr++;
      break;
    case '=':
    case '&':
    case ':':
      xptr++;
      break;
    default:
      return a;
  }
  int16_t b = expr1();
  switch (op) {
    case '>':
      return op2 ? a >= b : a > b;
    case '<':
      if (op2 == '=') return a <= b;
      if (op2 == '>') return a != b;
      return a < b;
    case '=':
      return a == b;
    case '&':
      return (a & b) != 0;
    default:  // ':'
      return a != 0 || b != 0;
  }
}

// The echo of the argument from saveptr and a caret under at.
void Commands::amat(const char* at) {
  std::string caret;
  for (const char* p = saveptr; p < at && *p; p++) caret += ' ';
  e_.run.message_more("%s\n%s^\n", saveptr, caret.c_str());
}

// The error report, with the caret under at.
void Commands::report(const char* at) {
  e_.run.message("Ignoring expression (with error):\n");
  amat(at);
}

// The sign character and the end test shared by both argument readers: skips
// blanks, takes the sign, skips blanks again.  Returns false when there is no
// value (end of string, carriage return or semicolon).
bool Commands::scan_sign(char* sign) {
  while (is_blank(*xptr)) xptr++;
  *sign = *xptr;
  if (*xptr == '+' || *xptr == '-' || *xptr == '!') xptr++;
  while (is_blank(*xptr)) xptr++;
  return !(*xptr == 0 || *xptr == '\r' || *xptr == ';');
}

// The expression at xptr; an error is reported with the echo and caret.  A
// division without quotient is reported at its divisor once the expression
// has been read; a syntax error found first, or after it, ends the scan where
// it stands.
int16_t Commands::expr() {
  baddiv = nullptr;
  wrapped = false;
  try {
    int16_t v = expr0();
    if (baddiv == nullptr) {
      if (wrapped) e_.run.lint_wrapped("the value of the expression");
      return v;
    }
    report(baddiv);
  } catch (const ExprError&) {
    report(baddiv != nullptr ? baddiv : xptr);
  }
  return NOVALUE;
}

// Skips the command name at start and reads its first argument.
int16_t Commands::get_val2(const char* start, char* sign, const char** end) {
  xptr = saveptr = start;
  while (*xptr && !is_blank(*xptr)) xptr++;  // the command name
  if (!scan_sign(sign)) {
    *end = xptr;
    return NOVALUE;
  }
  int16_t v = expr();
  *end = xptr;
  return v;
}

// Skips the rest of the word at *pos and reads the argument after it.
void Commands::setnxtval(const char** pos, int16_t* var, int16_t def, int16_t lo, int16_t hi) {
  xptr = saveptr = *pos;
  if (!*xptr) return;
  while (*xptr && !is_blank(*xptr)) xptr++;  // rest of the current word
  char sign;
  if (!scan_sign(&sign)) {
    *pos = xptr;
    return;
  }
  int16_t v = expr();
  *pos = xptr;
  set(var, v, sign, def, lo, hi);
}

// The expression at s, for a caller that has no command line around it.
int16_t Commands::expr_at(const char* s, const char** end) {
  xptr = saveptr = s;
  int16_t v = expr();
  *end = xptr;
  return v;
}
