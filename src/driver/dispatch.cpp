// dispatch.cpp -- the line loop: each line is text, a conditional or block
// command, a macro call or a built-in command.  Conditionals and blocks are
// run (action) or skipped (inaction) in the structure of the input: a
// conditional handles its body, a block loop each line up to its own ".}".
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "format/format.h"

namespace {
// Conditionals and blocks nest by recursion of action and inaction; their
// depth is bounded so that no document can exhaust the stack.
constexpr int MAXDEPTH = 1000;
int depth = 0;

struct Nesting {
  explicit Nesting(const char* who) {
    if (++depth > MAXDEPTH) {
      static char msg[96];
      std::snprintf(msg, sizeof msg, "%s(): conditionals and blocks nested more than %d deep\n",
                    who, MAXDEPTH);
      exitm(msg);
    }
  }
  ~Nesting() { --depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
};

bool at_block_end() { return LIN && LIN[0] == '.' && LIN[1] == '}'; }
bool at_else() { return LIN && LIN[0] == '.' && LIN[1] == 'e' && LIN[2] == 'l'; }

// The rest of the line has been handled: the next step reads a new line.
void consume_line() {
  LIN = LINE;
  LINE[0] = 0;
}

void skip_white() {
  while (*LIN == ' ' || *LIN == '\t' || *LIN == '\n') LIN++;
}

// Takes the next word off the line (the command word of .{, .} or .el) and
// skips the blanks after it.
void drop_word() {
  static char word[LINESIZE];
  gwLIN(word);
  skip_blanks();
}

// The condition of .if and .ie at LIN (the command name); leaves LIN on its
// body.  An absent or faulty value is false; '!' inverts a value.
bool condition() {
  char sign = 0;
  const char* end = LIN;
  int16_t v = get_val2(LIN, &sign, &end);
  LIN = const_cast<char*>(end);
  skip_white();
  if (v == NOVALUE) return false;
  return (v != 0) != (sign == '!');
}

// The lines of a block up to its ".}", each run or skipped by body.
void block(void (*body)()) {
  drop_word();
  while (!at_block_end()) {
    if (!LIN) {
      conderr("");
      return;
    }
    body();
    if (at_else()) conderr(".el");
  }
  drop_word();
}

// A command line that is neither conditional nor block: a macro call, or a
// built-in command.  Kept out of action so that the argument record is not in
// every level of a deep nesting.
[[gnu::noinline]] void command_line() {
  if (char* body = macq1(LIN)) {
    note_expansion();
    ArgRec rec;
    process(&rec);
    pbmac(body, &rec);
  } else {
    comand();
  }
  consume_line();
}
}  // namespace

void dolns() {
  LIN = LINE;
  while (LIN || FPTR > 0) {
    if (LIN)
      action();
    else
      endso();
    if (at_block_end())
      conderr(".}");
    else if (at_else())
      conderr(".el");
  }
}

void action() {
  if (!LIN) return;
  if (*LIN == 0 && !fgets3()) return;
  if (*LIN != '.') {
    text();
    consume_line();
    return;
  }
  Nesting nest("action");
  LIN++;
  switch (comtyp1(LIN)) {
    case 0:  // .if
      if (condition())
        action();
      else
        inaction();
      break;
    case 1:  // .ie
      if (condition()) {
        action();
        act2(0);
      } else {
        inaction();
        act2(1);
      }
      break;
    case 2:  // .el and .} are left to the caller
    case 4:
      LIN--;
      break;
    case 3:  // .{
      block(action);
      break;
    default:
      command_line();
      break;
  }
}

void inaction() {
  if (!LIN) return;
  if (*LIN == 0 && !fgets3()) return;
  if (*LIN != '.') {
    consume_line();
    return;
  }
  Nesting nest("inaction");
  LIN++;
  switch (comtyp1(LIN)) {
    case 0:  // .if: the condition is still evaluated (and its errors shown)
      condition();
      inaction();
      break;
    case 1:
      condition();
      inaction();
      act2(0);
      break;
    case 2:
    case 4:
      LIN--;
      break;
    case 3:
      block(inaction);
      break;
    default:
      consume_line();
      break;
  }
}

int act2(int flag) {
  if (LIN && *LIN == 0) fgets3();
  if (!LIN) {
    std::fputs("Unexpected EOF encountered\n", stderr);
    return 0;
  }
  if (!at_else()) return 0;
  drop_word();
  if (flag)
    action();
  else
    inaction();
  return 1;
}

void conderr(const char* what) {
  if (!LIN) {
    std::fputs("Unexpected EOF encountered.\n", stderr);
    return;
  }
  std::fprintf(stderr, "Unexpected %s encountered;", what);
  std::fprintf(stderr, "  ignoring <%s>.\n", LIN);
  consume_line();
}

int16_t process(ArgRec* rec) {
  const char* src = LIN ? LIN : "";
  size_t n = std::strlen(src);
  if (n > sizeof rec->line - 1) n = sizeof rec->line - 1;
  std::memcpy(rec->line, src, n);
  rec->line[n] = 0;
  char* p = rec->line;
  for (int i = 0; i < 10; i++) {
    while (*p == ' ' || *p == '\t' || *p == '\n') p++;
    if (*p == 0) {
      rec->words[i] = nullptr;
      continue;
    }
    if (*p == '"') {
      rec->words[i] = ++p;
      while (*p && *p != '"' && *p != '\n') p++;
    } else {
      rec->words[i] = p;
      while (*p && *p != ' ' && *p != '\t' && *p != '\n') p++;
    }
    if (*p) *p++ = 0;
  }
  int16_t count = 0;
  for (int i = 1; i < 10; i++)
    if (rec->words[i]) count++;
  rec->count = count;
  return count;
}

void skip_blanks() {
  if (!LIN) return;
  for (;;) {
    if (*LIN == ' ' || *LIN == '\t' || *LIN == '\n')
      LIN++;
    else if (LIN[0] == '^' && (LIN[1] == 't' || LIN[1] == 'T'))
      LIN += 2;
    else
      break;
  }
}

void ignore() {
  ArgRec rec;
  if (process(&rec) == 0) return;
  char t1 = rec.words[1][0];
  char t2 = t1 ? rec.words[1][1] : 0;
  while (fgets3()) {
    if (LINE[0] == '.' && LINE[1] == t1 && (t2 == 0 || LINE[2] == t2)) break;
  }
}
