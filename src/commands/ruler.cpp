// ruler.cpp -- the tab ruler and the expansion of tabs and leaders.
//
// A ruler is one line: optional blanks, 'L' (the indent), then '-' (no stop)
// or stop letters 'l' 'c' 'r' '.' ',' and a final 'R' (the last column).
// Installing one sets INVAL to the column of 'L' and RMVAL to its length.
// detab replaces every tab and leader mark of the print line OUTBUF2 by fill
// characters up to the next stop, aligning the field that follows on it.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

namespace {

constexpr char TAB = 9;
constexpr char LEADER = 1;  // the leader mark in an output line

bool is_stop_letter(char c) { return c && std::strchr("lcr.,", c) != nullptr; }

// Output of detab, clipped so that it never passes the end of the line
// buffer; a two-byte code that does not fit whole is dropped whole.
struct LineOut {
  char buf[LINESIZE];
  int len = 0;
  void put1(char c) {
    if (len < LINESIZE - 1) buf[len++] = c;
  }
  void put2(char a, char b) {
    if (len < LINESIZE - 2) {
      buf[len++] = a;
      buf[len++] = b;
    }
  }
};

}  // namespace

// Target column of the field after a tab or leader mark at column col; the
// field text starts at s.  Returns col (no fill) when the ruler has no stop
// letter after col.
int16_t Commands::target_column(int16_t col, const char* s) {
  int j = col + 1;
  while (j < LINESIZE && ruler_.RULER[j] == '-') j++;
  char stop = j < LINESIZE ? ruler_.RULER[j] : 0;
  if (stop == 'l') return static_cast<int16_t>(j);
  if (!is_stop_letter(stop) && stop != 'R') return col;
  int n = 0;
  for (const char* p = s; *p && *p != TAB && *p != LEADER; p++) {
    if ((stop == '.' || stop == ',') && *p == stop) break;
    n++;
  }
  switch (stop) {
    case 'c':
      return static_cast<int16_t>(j - n / 2);
    case '.':
    case ',':
      return static_cast<int16_t>(j - n);
    default:  // 'r' and the final 'R'
      return static_cast<int16_t>(j - n + 1);
  }
}

// Takes cand as the tab ruler when it is one ("L", then "-" and stop letters,
// then "R", after optional blanks): sets RULER and from it the indent and the
// right margin.  Returns 0, changing nothing, when cand is no ruler.
int Commands::verifyRR(const char* cand) {
  size_t n = std::strlen(cand);
  if (n == 0 || n > LINESIZE - 1 || cand[n - 1] != 'R') return 0;
  size_t i = 0;
  while (cand[i] == ' ') i++;
  if (cand[i] != 'L') return 0;
  for (size_t k = i + 1; k < n - 1; k++)
    if (cand[k] != '-' && !is_stop_letter(cand[k])) return 0;
  ruler_.INVAL = static_cast<int16_t>(i);
  ruler_.RMVAL = static_cast<int16_t>(n);
  std::memset(ruler_.RULER, 0, sizeof ruler_.RULER);
  std::memcpy(ruler_.RULER, cand, n);
  return 1;
}

// The start state: the default ruler, in the live environment and in every
// save slot.
Commands::Commands(tavix::Engine& e) : e_(e) {
  redoRR();
  rulers_.fill(ruler_);
}

// The default ruler: 'L' at 0, 'l' at every multiple of 5 up to 60, 'R' at 65.
void Commands::redoRR() {
  char r[LINESIZE] = {};
  r[0] = 'L';
  for (int i = 1; i <= 64; i++) r[i] = (i % 5 == 0) ? 'l' : '-';
  r[65] = 'R';
  verifyRR(r);
}

// Expands the tabs and leaders of the print line OUTBUF2 against the ruler.
void Commands::detab() {
  const char cf = static_cast<char>(CFVAL[0]);
  Printer& printer = e_.printer;
  const char* printed = printer.outbuf2();

  // A line without control functions, tabs or leaders has nothing to expand.
  // A line without tabs, leaders and tab or leader marks has nothing to
  // expand.
  {
    const char tabs[] = {TAB, LEADER, 0};
    bool any = std::strpbrk(printed, tabs) != nullptr;
    for (const char* p = cf ? std::strchr(printed, cf) : nullptr; p && !any; p = std::strchr(p + 1, cf))
      any = p[1] == 't' || p[1] == 'T' || p[1] == 'a' || p[1] == 'A';
    if (!any) return;
  }

  // Pass 1: the two-character marks become one tab or leader byte.
  char line[LINESIZE];
  bool marks = false;
  int w = 0;
  for (int r = 0; printed[r]; r++) {
    char c = printed[r];
    if (c == cf && (printed[r + 1] == 't' || printed[r + 1] == 'T')) {
      c = TAB;
      r++;
    } else if (c == cf && (printed[r + 1] == 'a' || printed[r + 1] == 'A')) {
      c = LEADER;
      r++;
    }
    if (c == TAB || c == LEADER) marks = true;
    line[w++] = c;
  }
  line[w] = 0;
  if (!marks) return;

  // Pass 2: expand against the ruler.  Column marks that the line has not
  // set leave the column unchanged when restored.
  LineOut out;
  int16_t mark[3] = {-1, -1, -1};
  int16_t CP = 0;  // the column reached
  for (const char* p = line; *p; p++) {
    char c = *p;
    switch (class_(e_, c)) {
      case 0:
      case 1:
        out.put1(c);
        CP++;
        break;
      case 2:  // translation flag: the pair prints as one character
        if (!p[1]) {
          out.put1(c);
          break;
        }
        out.put2(c, p[1]);
        p++;
        CP++;
        break;
      case -1: {  // control function: the code may move the column
        char code = p[1];
        if (!code) {
          out.put1(c);
          break;
        }
        out.put2(c, code);
        p++;
        const CtlLetter l = ctl_letter(code);
        switch (l.fn) {
          case CtlFn::mark: mark[l.slot] = CP; break;
          case CtlFn::back_to: if (mark[l.slot] >= 0) CP = mark[l.slot]; break;
          case CtlFn::back: if (CP) CP--; break;
          default: break;
        }
        break;
      }
      case -3:
      case -5: {
        char fill = static_cast<char>(c == TAB ? TCVAL : LCVAL);
        int16_t target = target_column(CP, p + 1);
        while (CP < target) {
          out.put1(fill);
          CP++;
        }
        break;
      }
      case -2:
        break;
      default:  // any other control byte
        weird_character(e_, c);
        break;
    }
  }
  out.buf[out.len] = 0;
  printer.replace_print_line(out.buf, static_cast<size_t>(out.len));
}

// .rl: a ruler word after 'L', a quoted ruler (the only form that can hold
// leading blanks), "?" to print the ruler, anything else the default ruler.
// No break; the temporary indent goes back to the indent in every case.
void Commands::rlcmd() {
  char word[LINESIZE];
  e_.filler.gwLIN(word);
  Input& in = e_.input;
  in.skip_blanks();
  in.trim_line();
  char cand[LINESIZE];
  switch (*in.lin()) {
    case '?': {
      // The ruler line is the command's output: a trap sprung by it finds
      // the command finished, with nothing of its line to read again.
      e_.filler.cmd_line_used();
      e_.filler.set_next_indent(0);
      char line[LINESIZE];
      std::memcpy(line, ruler_.RULER, sizeof line);
      line[LINESIZE - 1] = 0;
      e_.page.put(line);
      return;
    }
    case 'L':
      e_.filler.gwLIN(cand);
      break;
    case '"': {
      const char* p = in.lin();
      while (*p == '"') p++;
      size_t n = 0;
      while (*p && *p != '"' && n < sizeof cand - 1) cand[n++] = *p++;
      cand[n] = 0;
      break;
    }
    default:
      redoRR();
      e_.filler.set_next_indent(ruler_.INVAL);
      return;
  }
  if (!verifyRR(cand)) e_.run.message("Bad RULER; request ignored.\n");
  e_.filler.set_next_indent(ruler_.INVAL);
}

void Commands::chgenv(int16_t from, int16_t to) {
  if (from != -1) rulers_[static_cast<size_t>(from)] = ruler_;
  if (to != -1) ruler_ = rulers_[static_cast<size_t>(to)];
}
