// lint.cpp -- the warnings of --lint: mistakes that formatting finds but that
// do not stop it (a .sp that does not break, a body ended with "..", a
// command word of more than two letters, a value that wraps, a name that
// would be asked for, a print mode left on, a trap without its macro, text
// after a title's last delimiter, the commands and escapes of other
// formatters).  A comment line ".. asks: NAME ..." names escapes that the
// document means to have asked at the keyboard (a form letter): those are
// not told.
//
// Each check is called where formatting meets the mistake and says nothing
// unless --lint is given.  Every warning goes through the message prelude,
// so it has its place in front and makes the exit status 1.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"

void Run::lint(const char* fmt, ...) {
  // Bounded as the other warnings: runaway text can't flood the error stream.
  note_warning();
  std::va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
}

// One print mode: told once when found on at a paragraph's end, again only
// after it has been found off.
void Run::mode_check(bool on, bool& told, const char* what, const char* codes, const char* where) {
  if (!on) {
    told = false;
    return;
  }
  if (told) return;
  told = true;
  lint("%s still on at the end of the %s: %s\n", what, where, codes);
}

void Run::lint_space() {
  if (!lint_mode()) return;
  const Filler& f = e_.filler;
  if (f.fill() == 0 || f.outpos() == 0 || lint_state.trap_since_break) return;
  lint(".sp with words pending: .sp does not break, the words print after the space; "
       "write .br before .sp, or use an empty line\n");
}

void Run::lint_trap_sprung() {
  lint_state.trap_since_break = true;
  // A trap sprung inside another's macro resumes above the first one's place.
  const char* here = e_.input.pushback_top();
  if (!lint_state.interrupted || here < lint_state.resume_at) lint_state.resume_at = here;
  lint_state.interrupted = true;
}

void Run::lint_line_out() { lint_state.trap_since_break = false; }

void Run::lint_modes(const char* where) {
  // Modes change as lines are printed; a diversion prints nothing yet.
  if (!lint_mode() || e_.diversions.diverting() != 0) return;
  if (lint_state.interrupted) {
    // While the trap's text is read, the top of the push-back stack is above
    // the place; the .ti that resumes the interrupted text is read with the
    // top at the place, and its break is the last one of the trap.
    const char* top = e_.input.pushback_top();
    if (top > lint_state.resume_at) return;
    lint_state.interrupted = false;
    if (top == lint_state.resume_at) return;
  }
  mode_check(e_.printer.mcnt() % 3 == 0, lint_state.bold_told, "bold", "^B without ^b", where);
  mode_check(e_.printer.mcnt() % 2 == 0, lint_state.double_told, "double strike", "^D without ^d", where);
  mode_check(e_.printer.uf() != 0, lint_state.under_told, "underline", "^U without ^u", where);
  mode_check(e_.printer.xf() != 0, lint_state.cross_told, "cross-out", "^X without ^x", where);
}

void Run::lint_body_line(const char* line) {
  if (!lint_mode() || line[0] != '.' || line[1] != '.') return;
  for (const char* p = line + 2; *p; p++)
    if (*p != ' ' && *p != '\t' && *p != '\n') return;
  lint("a line \"..\" in a definition is a comment and stays in the body; "
       "a macro ends with .;;\n");
}

void Run::lint_command_word(const char* word) {
  if (!lint_mode()) return;
  size_t n = 0;
  while (word[n] && word[n] != ' ' && word[n] != '\t' && word[n] != '\n') n++;
  if (n <= 2) return;
  const Cmd code = comtyp1(word);
  if (code == Cmd::none || code == Cmd::open_block || code == Cmd::close_block ||
      code == Cmd::dots)
    return;
  // A macro of the whole name is called instead, but not for the
  // conditionals, which are run before any macro is looked for.
  if (code > Cmd::close_block) {
    std::string name(word, n);
    if (e_.definitions.macq1(name.c_str()) != nullptr) return;
  }
  lint("<.%.*s> runs <.%.2s>: only two letters of a command count, the rest of the word "
       "is ignored\n",
       static_cast<int>(n), word, word);
}

void Run::lint_macro_name(const char* name) {
  if (!lint_mode() || std::strlen(name) != 2) return;
  const Cmd code = comtyp1(name);
  if (code <= Cmd::none || code == Cmd::dots) return;
  lint("macro <%s> hides the built-in command .%s: a macro is looked for first\n", name, name);
}

void Run::lint_wrapped(const char* what) {
  if (!lint_mode()) return;
  lint("%s does not fit in 16 bits: numbers run from -32768 to 32767 and wrap around\n", what);
}

void Run::lint_undefined_name(const char* name) {
  if (lint_state.asked.count(name) != 0) return;
  // \fB, \fI, \fR, \fP: the font changes of other formatters read as the
  // start of an escape name here.
  if (name[0] == 'f' && name[1] != 0 && std::strchr("BIRP", name[1]) != nullptr) {
    lint("escape <%s> names nothing: \\f%c is another formatter's font change; TAVIX "
         "writes bold as ^B...^b and underline as ^U...^u in the text, and a backslash "
         "begins an escape name that a second backslash ends\n",
         name, name[1]);
    return;
  }
  lint("escape <%s> names nothing the document defines: it would be asked for at the "
       "keyboard; check its spelling, define it, or name it in a comment line "
       "\".. asks: %s\" if it is meant to be asked\n",
       name, name);
}

void Run::lint_comment(const char* line) {
  if (!lint_mode()) return;
  const char* p = line;
  while (*p == '.') p++;
  while (*p == ' ' || *p == '\t') p++;
  if (std::strncmp(p, "asks:", 5) != 0) return;
  p += 5;
  for (;;) {
    while (*p == ' ' || *p == '\t') p++;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n') p++;
    if (p == start) break;
    lint_state.asked.insert(std::string(start, static_cast<size_t>(p - start)));
  }
}

void Run::lint_title_rest(const char* line, const char* rest) {
  if (!lint_mode()) return;
  const char* p = rest;
  while (*p == ' ' || *p == '\t') p++;
  if (*p == '\n' || *p == 0) {
    lint_state.title_told.clear();
    return;
  }
  if (lint_state.title_told == line) return;
  lint_state.title_told = line;
  size_t n = std::strcspn(p, "\n");
  lint("text after the title's last delimiter is dropped: <%.*s>; a title has three "
       "parts, 'left'centre'right', each part ended by the delimiter\n",
       static_cast<int>(n), p);
}

void Run::lint_foreign_command(const char* line) {
  if (!lint_mode() || line[0] != '.') return;
  size_t n = std::strcspn(line + 1, " \t\n");
  const std::string word(line + 1, n);
  const char* hint = nullptr;
  if (word == "PP" || word == "LP" || word == "P")
    hint = "another formatter's paragraph macro: TAVIX has none built in; leave an empty "
           "line between paragraphs, or define the macro with .de";
  else if (word == "SH" || word == "SS" || word == "TH")
    hint = "another formatter's heading macro: TAVIX has none built in; write the heading "
           "as a line of text (bold as ^B...^b, centred with .ce), or define the macro "
           "with .de";
  else if (word == "B" || word == "I")
    hint = "another formatter's font macro: TAVIX writes bold as ^B...^b and underline "
           "as ^U...^u in the text";
  if (hint) lint("<.%s> is %s\n", word.c_str(), hint);
}

void Run::lint_missing_macro(const char* what, const char* name) {
  if (!lint_mode() || name == nullptr || name[0] == 0) return;
  std::string key = std::string(what) + '\n' + name;
  if (!lint_state.missing.insert(key).second) return;
  lint("%s macro <%s> is not defined: the %s does nothing\n", what, name,
       std::strcmp(what, "end") == 0 ? ".em" : "trap");
}

void Run::lint_trap_next_page(const char* name, int16_t line) {
  if (!lint_mode() || !lint_state.next_page.insert(name).second) return;
  lint("trap macro <%s> (line %d) prints past the end of its page: its lines go to the next "
       "page, where the trap does not spring again until the macro has ended; put the trap "
       "higher, or make room below it with .m3 0 and .m4 0\n",
       name, line);
}

void Run::lint_trap_unreached(const char* name, int16_t line) {
  if (!lint_mode() || !lint_state.unreached.insert(name).second) return;
  lint(
      "trap <%s> at line %d lies in the bottom margins (from line %d): the footer comes first "
      "and the trap never springs; put it above them, or set .m3 0 and .m4 0\n",
      name, line, e_.page.footloc());
}
