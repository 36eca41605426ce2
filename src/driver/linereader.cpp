// linereader.cpp -- the line reader: assembles input lines in LINE and expands
// escapes (read-only names, number registers, named strings, and names asked
// for at the console) by pushing their values back into the input.
#include <cstdio>
#include <cstring>
#include <functional>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "platform/platform.h"

namespace {
// Longest escape name kept, and longest answer kept at the prompt; the rest
// of a longer name or answer is read and dropped.
constexpr int NAMEMAX = 255;

// Line characters: 254, the newline included.
constexpr int LINEMAX = LINESIZE - 1;
}  // namespace

// Pushes back v as decimal digits.
void Input::push_number(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  pbstr(buf);
}

// Pushes back the value of an escape name: a read-only name, a register
// formatted with its own format, a named string, or else the answer typed at
// the console, which then defines the name as a string.
void Input::expand(char* name) {
  e_.run.note_expansion();
  if (readonly(name)) return;
  if (char* reg = e_.definitions.find2(name, Head::RLINK)) {
    char buf[LINESIZE + 64];
    regfmt(reg, buf);
    pbstr(buf);
    return;
  }
  if (char* str = e_.definitions.find2(name, Head::SLINK)) {
    pbstr(str);
    return;
  }
  // Under --utf8 a character takes up to four bytes of the typed line.
  char answer[4 * NAMEMAX + 1] = "";
  if (e_.run.lint_mode()) {
    // --lint asks nothing: the name is told and taken as empty.
    e_.run.lint_undefined_name(name);
  } else if (e_.run.safe_mode()) {
    // Nor does --safe: standard input is not the document's to read.
    e_.run.message(
        "escape <%s> names nothing the document defines: --safe takes it as empty\n", name);
  } else {
    std::fprintf(e_.platform.console_err(), "%cPlease define <%s>:", 7, name);
    e_.run.prompt_shown();
    const long line = e_.platform.stdin_lines() + 1;
    const size_t room = input_charset() == Charset::Utf8 ? sizeof answer : NAMEMAX + 1;
    if (e_.platform.read_line(answer, room) == LINE_PARTIAL)
      e_.platform.discard_line();
    // Standard input closed or unreadable: told now, as for keyboard input,
    // and the run's exit status is 1.
    report_stdin_error();
    decode_answer(answer, line, NAMEMAX);
  }
  e_.definitions.newstring(name, answer, "fgets3(): cannot malloc\n");
  pbstr(answer);
}

// The line has been cut at 254 characters: unless the input ends there, the
// rest is read as the next line, and that is told once per physical line.
void Input::cut_line() {
  if (BINP > 0) {
    // Pushed-back text is looked at in place: a byte that reads as the end
    // of input must stay where it is.  Under --utf8 and --cp437 the byte 255
    // is a printer character, read as any other.
    const unsigned char top = static_cast<unsigned char>(BACKBUF[BINP]);
    if (top == 26 || (top == 255 && !beyond_ascii())) return;
  } else {
    const int next = ngetc();
    if (next == -1) return;
    putback(static_cast<char>(next));
  }
  if (!e_.run.where_long_line()) return;
  e_.run.note_warning();
  e_.run.line_message(
      reading_name(), e_.run.where_line(),
      "longer than 254 characters; the rest is read as the next line");
}

// Reads an escape after its escape character.  Char: *c holds a character to
// store as it is.  Pushed: a value went back into the input.  Comment: the rest
// of the physical line was dropped.  End: the input ended (nothing yielded).
Input::Esc Input::read_escape(int esc, int* c) {
  char name[NAMEMAX + 1];
  int len = 0;
  int ender;
  for (;;) {
    ender = ngetc();
    if (ender == -1 || ender == esc || ender == '\n') break;
    if (len < NAMEMAX) name[len++] = static_cast<char>(ender);
  }
  name[len] = 0;
  if (len == 0) {
    if (ender == esc) {  // a doubled escape character is one literal one
      *c = esc;
      return Esc::Char;
    }
    if (ender == '\n') {  // the line is joined with the next one
      *c = ngetc();
      return *c == -1 ? Esc::End : Esc::Char;
    }
    return Esc::End;
  }
  if (name[0] == '"') {
    if (ender == esc) {
      int d;
      do d = ngetc();
      while (d != '\n' && d != -1);
    }
    return Esc::Comment;
  }
  // A name cut off by the end of input (the end of the file, a Ctrl-Z, or a
  // byte that reads as one) yields nothing: no value and no question at the
  // console, which would stop a batch run to wait for an answer.  The line
  // ends there; what a file holds after a Ctrl-Z that did not end it is read
  // as the next line.
  if (ender == -1) return Esc::End;
  // The newline that ended the name ends the line after the value.
  if (ender == '\n') putback('\n');
  if (!ascii_name(e_, name, "escape")) return Esc::Pushed;
  expand(name);
  return Esc::Pushed;
}

// ---- the line and its scan position

const char* Input::line_limit(const char* p) const {
  std::less_equal<const char*> le;
  return le(LINE, p) && !le(LINE + LINESIZE, p) ? LINE + LINESIZE : nullptr;
}

void Input::set_line(const char* text) {
  std::snprintf(LINE, sizeof LINE, "%s", text);
  LIN = LINE;
}

void Input::scan_to(const char* p) { LIN = p ? in_line(p) : nullptr; }

void Input::consume_line() {
  LIN = LINE;
  LINE[0] = 0;
}

void Input::end_line_here() {
  if (LIN) LIN[0] = 0;
}

void Input::drop_to(const char* p) { std::memmove(LIN, p, std::strlen(p) + 1); }

void Input::blank(const char* from, const char* to) {
  if (to > from) std::memset(in_line(from), ' ', static_cast<size_t>(to - from));
}

void Input::untab_from(const char* p) { untab(in_line(p)); }

int16_t Input::trim_line() { return trunc_bl(LIN); }

int Input::take_word_at(const char* at, char* word) {
  if (!line_limit(at)) {  // no place in the line: no word
    word[0] = 0;
    return 0;
  }
  return e_.filler.getwrd(in_line(at), word);
}

void Input::skip_blanks() {
  if (!LIN) return;
  for (;;) {
    if (*LIN == ' ' || *LIN == '\t' || *LIN == '\n')
      LIN++;
    else if (is_tab_mark(LIN))
      LIN += 2;
    else
      break;
  }
}

const char* Input::fgets3() {
  patch_read = beyond_ascii() && patch_line_next();
  int c = ngetc();
  if (c == -1) {
    LINE[0] = 0;
    LIN = nullptr;
    return nullptr;
  }
  e_.run.note_line();
  int n = 0;
  for (;;) {
    int esc = ICVAL[0];
    bool store = true;
    if (c == esc) {
      switch (read_escape(esc, &c)) {
        case Esc::Char:
          break;
        case Esc::Pushed:
          store = false;
          break;
        case Esc::Comment:
          LINE[n++] = '\n';
          LINE[n] = 0;
          LIN = LINE;
          return LINE;
        case Esc::End:
          LINE[n] = 0;
          LIN = LINE;
          return LINE;
      }
    }
    if (store) {
      LINE[n++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (n >= LINEMAX) {
      cut_line();
      break;
    }
    n += plain_run(LINE + n, LINEMAX - n, esc);
    if (n >= LINEMAX) {
      cut_line();
      break;
    }
    c = ngetc();
    if (c == -1) break;
  }
  LINE[n] = 0;
  LIN = LINE;
  return LINE;
}

// Pushes back the value of a read-only name; 1 if it is one.
int Input::readonly(char* name) {
  // Every read-only name begins with one of these: other names (registers and
  // strings, the usual case) are not compared with each of them.
  if (name[0] != '#' && name[0] != '.' && name[0] != 'd' && name[0] != 'n' && name[0] != 'l')
    return 0;
  int16_t v;
  if (std::strcmp(name, "#") == 0) {
    char buf[LINESIZE + 64];
    int64_t page = e_.page.page_number();
    const Titles& titles = e_.titles;
    int16_t width = titles.pagfmt_width();
    if (width > LINESIZE) width = LINESIZE;
    itoC(page, buf, titles.pagfmt_word(), width);
    pbstr(buf);
    return 1;
  }
  if (std::strcmp(name, ".F") == 0) {
    // Under --utf8 the file's name, as the file system spells it, is text in
    // UTF-8 like the rest of the input.
    if (input_charset() == Charset::Utf8) {
      char shown[NAMESIZE];
      printer_text(FSTACK[FPTR].name, shown, sizeof shown);
      pbstr(shown);
    } else {
      pbstr(FSTACK[FPTR].name);
    }
    return 1;
  }
  if (std::strcmp(name, ".z") == 0) {
    pbstr(e_.diversions.dname());
    return 1;
  }
  if (std::strcmp(name, ".n") == 0) e_.run.exitm("/.n/not yet implemented");
  if (std::strcmp(name, "dl") == 0)
    v = e_.diversions.dwidth();
  else if (std::strcmp(name, "dn") == 0)
    v = e_.diversions.dlines();
  else if (std::strcmp(name, "nl") == 0)
    v = e_.paper.plineno();
  else if (std::strcmp(name, "ln") == 0)
    v = e_.printer.ln();
  else if (std::strcmp(name, ".L") == 0)
    v = e_.page.lsval();
  else if (std::strcmp(name, ".c") == 0)
    v = INPUTlns;
  else if (std::strcmp(name, ".d") == 0) {
    const Diversions& diversion = e_.diversions;
    v = diversion.diverting() ? diversion.dlines() : e_.paper.plineno();
  } else if (std::strcmp(name, ".i") == 0)
    v = e_.commands.inval();
  else if (std::strcmp(name, ".j") == 0)
    v = e_.filler.justify() ? e_.filler.dotj() : 0;
  else if (std::strcmp(name, ".l") == 0)
    v = static_cast<int16_t>(e_.commands.rmval() -
                             e_.commands.inval());
  else if (std::strcmp(name, ".o") == 0)
    v = e_.printer.page_offset();
  else if (std::strcmp(name, ".p") == 0)
    v = e_.page.plval();
  else if (std::strcmp(name, ".t") == 0) {
    const Diversions& diversion = e_.diversions;
    if (diversion.diverting()) {
      const char* mac = diversion.div_trapmacro();
      int16_t line = diversion.div_trapline();
      v = 135;
      if (mac && mac[0] && line > 0) {
        v = static_cast<int16_t>(line - diversion.dlines());
        if (v < 0) v = 135;
      }
    } else {
      v = e_.traps.dotT(e_.page.vlineno());
    }
  } else if (std::strcmp(name, ".u") == 0)
    v = e_.filler.fill();
  else if (std::strcmp(name, ".x") == 0)
    v = 2;
  else if (std::strcmp(name, ".y") == 0)
    v = 0;
  else if (name[0] == '.' && name[1] == 'm' && name[2] >= '1' && name[2] <= '4' && !name[3]) {
    v = e_.page.margin(name[2] - '0');
  } else
    return 0;
  push_number(v);
  return 1;
}
