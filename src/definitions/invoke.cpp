// invoke.cpp -- macro calls: finding the body named on a line and pushing it
// back with its arguments substituted.
#include <cstring>

#include "definitions/definitions.h"
#include "driver/engine.h"
#include "output/output.h"

// The body of the newest macro named by the run of name characters that
// begins at start, or null.
char* Definitions::macq1(const char* start) const {
  if (!start) return nullptr;
  char name[LINESIZE + 1];
  size_t n = 0;
  while (start[n] && class_(e_, start[n]) == 1) {
    // No stored name is longer than a line, so a longer run names nothing.
    if (n == LINESIZE) return nullptr;
    name[n] = start[n];
    n++;
  }
  name[n] = 0;
  return find2(name, Head::MLINK);
}

// Pushes body back so that it is read next, with $1 to $9 replaced by the
// arguments and a $ before anything else by the count digit.  The body is
// pushed from its end, so a $ sees the already substituted text after it: the
// character on top of the push-back stack.  Argument text is never searched
// for $.
void Definitions::pbmac(const char* body, ArgRec* args) const {
  size_t n = std::strlen(body);
  if (n == 0) return;
  int count = args->count < 0 ? 0 : args->count > 9 ? 9 : args->count;
  const char count_char = static_cast<char>('0' + count);
  // The patch line of a continued block is pushed first; its period is
  // marked as the macro store's own under --utf8 and --cp437.
  Input& in = e_.input;
  const size_t period = in.beyond_ascii() && continued_block(body, n) ? n - PATCHLEN : n;
  in.putback(body[n - 1] == '$' ? count_char : body[n - 1]);
  for (size_t i = n - 1; i-- > 0;) {
    char c = body[i];
    if (c != '$') {
      in.putback(c);
      if (i == period) in.mark_patch_line(in.pushback_top());
      continue;
    }
    char next;
    if (!in.pop_top(&next)) {
      // Nothing follows the $ in this region: it stands for the count.
      in.putback(count_char);
      continue;
    }
    if (next >= '1' && next <= '9') {
      const char* arg = args->words[next - '0'];
      if (arg) in.pbstr(arg);
    } else {
      in.putback(next);
      in.putback(count_char);
    }
  }
}
