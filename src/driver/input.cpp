// input.cpp -- character input: the push-back stack, the keyboard line and the
// current file, read in that order of preference.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_set>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "output/output.h"
#include "platform/platform.h"

// A patch line is four places: PatchMarks has room for a mark at every one.
static_assert(PATCHLEN == 4);

const char* Input::reading_name() const { return KEYBD != 0 ? "keyboard" : FSTACK[FPTR].name; }

// A character has been taken off the push-back stack: its new top may be
// the lowest since pushback_low_reset.
void Input::popped() {
  if (BACKBUF + BINP < low_top) low_top = BACKBUF + BINP;
}

// Notes a byte above 127 read at the given place.  When the rest of its line
// (as far as it can be seen without reading it) is valid UTF-8, a hint names
// the option that reads it.
void Input::high_byte(InputPlace& at, const unsigned char* rest, size_t n, bool whole) {
  if (at.warned) return;
  at.warned = true;
  char msg[160];
  std::snprintf(msg, sizeof msg, "bytes above 127 read as 7-bit characters%s",
                !looks_utf8(rest, n, whole) ? ""
                : &at == &keyboard          ? " (the line looks like UTF-8: try --utf8)"
                                            : " (the file looks like UTF-8: try --utf8)");
  e_.run.line_message(reading_name(), e_.run.where_line(), msg);
}

// The warnings of one decoded byte, read on the given line of a place; an
// answer at the prompt names its own line of the keyboard even while a file
// is the place being read.
void Input::decoded(InputPlace& at, const char* name, long line, const DecodedChar& d,
                    bool answer) {
  auto tell = [&](const char* what) {
    if (answer)
      e_.run.answer_message(line, what);
    else
      e_.run.line_message(name, line, what);
  };
  if (d.missing != 0 && at.missing.insert(d.missing).second) {
    char msg[80];
    std::snprintf(msg, sizeof msg, "U+%04X has no printer character; printed as ?",
                  static_cast<unsigned>(d.missing));
    tell(msg);
  }
  if (d.malformed && !at.malformed) {
    at.malformed = true;
    tell("malformed UTF-8 printed as ?");
  }
}

void Input::set_charset(Charset cs) {
  charset = cs;
  keyboard.decoder.start(cs);
  keyboard.held = DecodedChar{};
}

void Input::decode_answer(char* answer, long line, size_t keep) {
  if (charset != Charset::Utf8) {
    answer[std::min(std::strlen(answer), keep)] = 0;  // code page bytes are their own characters
    return;
  }
  TextDecoder dec;
  dec.start(charset);
  std::string out;
  // The characters after the kept ones are dropped unread: nothing is told
  // about them, nor about a sequence that the end of the kept ones cuts.
  for (const char* p = answer; out.size() < keep; p++) {
    const DecodedChar d = *p ? dec.feed(static_cast<unsigned char>(*p)) : dec.finish();
    decoded(keyboard, "keyboard", line, d, true);
    out.append(reinterpret_cast<const char*>(d.bytes),
               std::min(static_cast<size_t>(d.count), keep - out.size()));
    if (!*p) break;
  }
  // One byte per character: the answer never grows.
  std::memcpy(answer, out.c_str(), out.size() + 1);
}

void Input::typed_text(const char* s, char* out, size_t cap) const {
  if (charset == Charset::Utf8)
    utf8_text(s, out, cap);
  else
    std::snprintf(out, cap, "%s", s);
}

void weird_character(tavix::Engine& e, char c) {
  e.run.message("\nweird character value: %o\n",
                               static_cast<unsigned>(static_cast<unsigned char>(c)));
  e.run.note_warning();
}

void Input::putback(char c) {
  if (patch_marks.count > 0) patch_marks.read_down_to(BACKBUF + BINP);
  const int16_t pending = static_cast<int16_t>(BINP + 1);
  BINP = pending;
  if (pending >= BBSIZ) e_.run.exitm("Too many characters pushed back\n");
  BACKBUF[pending] = c;
}

void Input::pbstr(const char* s) {
  const size_t n = std::strlen(s);
  if (n >= static_cast<size_t>(BBSIZ - BINP)) {
    // It does not fit: pushed as far as it goes, then the run ends.
    const char* p = s + n;
    while (p > s) putback(*--p);
    return;
  }
  if (patch_marks.count > 0) patch_marks.read_down_to(BACKBUF + BINP);
  // The stack grows upwards and its top is read first: s goes on reversed.
  char* top = BACKBUF + BINP + n;
  for (size_t k = 0; k < n; k++) top[-static_cast<ptrdiff_t>(k)] = s[k];
  BINP = static_cast<int16_t>(BINP + static_cast<int16_t>(n));
  // The text of a continued block ends with its patch line, whose period is
  // now PATCHLEN places above where s began.
  if (beyond_ascii() && e_.definitions.continued_block(s, n))
    mark_patch_line(BACKBUF + BINP - n + PATCHLEN);
}

void Input::mark_patch_line(const char* period) {
  patch_marks.read_down_to(BACKBUF + BINP);
  if (patch_marks.count < static_cast<int>(std::size(patch_marks.at)))
    patch_marks.at[patch_marks.count++] = period;
}

bool Input::patch_line_next() {
  if (patch_marks.count == 0) return false;
  patch_marks.read_down_to(BACKBUF + BINP);
  return BINP > 0 && patch_marks.count > 0 &&
         patch_marks.at[patch_marks.count - 1] == BACKBUF + BINP;
}

bool Input::pop_top(char* c) {
  if (BINP <= 0) return false;
  *c = BACKBUF[BINP];
  BINP = static_cast<int16_t>(BINP - 1);
  return true;
}

// "Error on reading <name>: reason" for a read that failed with err (if any).
void Input::read_error(const char* name, int err) {
  if (err == 0) return;
  read_failed = true;
  if (err == NOT_TEXT)
    e_.run.error_message("Error on reading <%s>: not text: %ld NUL bytes in a row\n",
                                       name, NULRUN);
  else
    e_.run.error_message("Error on reading <%s>: %s\n", name, std::strerror(err));
}

void Input::report_stdin_error() { read_error("stdin", e_.platform.take_stdin_error()); }

bool Input::input_failed() {
  read_error("stdin", e_.platform.take_stdin_error());
  return read_failed;
}

void Input::file_begun() {
  file_level[FPTR] = InputPlace{};
  file_level[FPTR].decoder.start(charset);
}

// Next keyboard character, 0 to 255, or -1 at the end of keyboard input.  The
// prompt letter is shown before each new line is read.
int Input::kgetc() {
  while (*KPTR == 0) {
    const long last_typed = e_.run.where_line();  // the keyboard's, as KEYBD is set
    if (!kline_continues) {
      std::fprintf(e_.platform.console_err(), "%c", KEYBD);
      e_.run.prompt_shown();
      e_.run.where_keyboard(e_.platform.stdin_lines() + 1);
    }
    // The line, its newline and the terminator must fit KLINE: a longer line
    // is delivered in pieces of 510 characters, the newline after the last.
    int got = e_.platform.read_line(KLINE, KLINESIZE - 1);
    if (got == LINE_EOF) {
      // No line was typed after the prompt: messages about what is still
      // pending name the last line that was, as they do for a file.
      if (!kline_continues && e_.platform.stdin_lines() > 0 &&
          last_typed <= e_.platform.stdin_lines())
        e_.run.where_keyboard(last_typed);
      kline_continues = false;
      KPTR = KLINE;
      return -1;
    }
    kline_continues = got == LINE_PARTIAL;
    if (!kline_continues) {
      char* e = KLINE;
      while (*e) e++;
      e[0] = '\n';
      e[1] = 0;
    }
    KPTR = KLINE;
  }
  // Taken unsigned: a typed byte 255 is a character, not the end of input.
  return static_cast<unsigned char>(*KPTR++);
}

// A character came from a file or the keyboard: the runaway counts start
// again; those of files sourced and not found only for a command-line file
// or the keyboard.
void Input::input_read() { e_.run.runaway_input_read(FPTR == 0 || KEYBD != 0); }

// Next byte from the keyboard or the file, -1 at the end.  A failed read
// ends the file (or the keyboard input) as its end does, with its report;
// what was read before it is formatted.
int Input::source_byte(FILE* fp) {
  if (KEYBD != 0) {
    const int c = kgetc();
    if (c == -1) read_error("stdin", e_.platform.take_stdin_error());
    return c;
  }
  if (file_level[FPTR].not_text) return -1;
  const int c = fp ? e_.platform.read_byte(fp) : -1;
  if (c != -1)
    e_.run.where_char(FPTR, c);
  else if (fp)
    read_error(FSTACK[FPTR].name, e_.platform.take_read_error(fp));
  return c;
}

// The rest of the line of the byte just read, as far as it can be seen.
size_t Input::line_rest(FILE* fp, const unsigned char** rest, bool* whole) {
  if (KEYBD != 0) {
    *rest = reinterpret_cast<const unsigned char*>(KPTR);
    size_t n = std::strlen(KPTR);
    if (n > 0 && KPTR[n - 1] == '\n') n--;
    *whole = !kline_continues;
    return n;
  }
  if (!fp) return 0;
  return e_.platform.peek_line(fp, rest, whole);
}

namespace {
// A "?" that stands in for a character the printer lacks (or for malformed
// UTF-8) is followed by a column save and restore, which print nothing and
// take no column: the word then ends in no sentence-ending mark, and the
// filler puts one blank after it, not two.  fed is the input byte that gave
// d (-1 at the end of the input): a second byte of d is that byte read
// afresh, a stand-in too unless it is an ASCII character.
void mark_stand_in(tavix::Engine& e, DecodedChar& d, int fed) {
  if ((d.missing == 0 && !d.malformed) || d.count == 0) return;
  const auto cf = static_cast<unsigned char>(e.commands.cfval());
  if (cf <= 32 || cf >= 127) return;
  unsigned char out[sizeof d.bytes];
  int n = 0;
  for (int k = 0; k < d.count; k++) {
    const unsigned char b = d.bytes[k];
    out[n++] = b;
    const bool stand_in = b == '?' && (k == 0 || fed >= 128);
    if (stand_in && n + 4 <= static_cast<int>(sizeof out)) {
      out[n++] = cf;
      out[n++] = '(';
      out[n++] = cf;
      out[n++] = ')';
    }
  }
  std::memcpy(d.bytes, out, static_cast<size_t>(n));
  d.count = n;
}
}  // namespace

// Next character from the keyboard or the file, counted and, under --utf8 and
// --cp437, decoded to a printer byte, else reduced to 7 bits.  A NUL, typed
// or in a file or made by the reduction, is dropped, so that it can't end the
// line it stands in.
int Input::raw_next(FILE* fp) {
  for (;;) {
    InputPlace& at = KEYBD != 0 ? keyboard : file_level[FPTR];
    int c;
    if (charset == Charset::Ascii7) {
      c = source_byte(fp);
      if (c == -1) return -1;
      if (c > 127 && !at.warned) {
        // The byte just read begins the rest of its line.
        const unsigned char first = static_cast<unsigned char>(c);
        const unsigned char* rest = nullptr;
        bool whole = false;
        size_t n = line_rest(fp, &rest, &whole);
        std::string line(1, static_cast<char>(first));
        if (n > 0) line.append(reinterpret_cast<const char*>(rest), n);
        high_byte(at, reinterpret_cast<const unsigned char*>(line.data()), line.size(),
                  whole);
      }
      c &= 127;
    } else if (at.next_held < at.held.count) {
      c = at.held.bytes[at.next_held++];
    } else {
      const int b = source_byte(fp);
      at.held = b == -1 ? at.decoder.finish() : at.decoder.feed(static_cast<unsigned char>(b));
      at.next_held = 0;
      decoded(at, reading_name(), e_.run.where_line(), at.held);
      mark_stand_in(e_, at.held, b);
      if (at.held.count == 0) {
        if (b == -1) return -1;
        continue;  // inside a sequence, or a byte-order mark dropped
      }
      c = at.held.bytes[at.next_held++];
    }
    input_read();
    if (c == '\n') INPUTlns = static_cast<int16_t>(INPUTlns + 1);
    if (c == 0) {
      if (++at.nuls >= NULRUN && &at != &keyboard) {
        at.not_text = true;
        read_error(FSTACK[FPTR].name, NOT_TEXT);
        return -1;
      }
      continue;
    }
    at.nuls = 0;
    return c == 26 ? -1 : c;
  }
}

// The next character before the carriage-return rule: the top of the push-back
// stack (as a signed character), else the keyboard or the file.
int Input::next_char(FILE* fp) {
  // Every character read passes here: the stack's state is taken into
  // locals once.
  const int16_t pending = BINP;
  if (pending > 0) {
    // Under --utf8 and --cp437 a byte above 127 is a character, 128 to 255:
    // only a byte 26 ends the input then (the byte 255 is a printer
    // character).
    const char* const top = BACKBUF + pending;
    int c = charset == Charset::Ascii7 ? *top : static_cast<unsigned char>(*top);
    BINP = static_cast<int16_t>(pending - 1);
    if (top - 1 < low_top) low_top = top - 1;  // popped
    return c;
  }
  return raw_next(fp);
}

int Input::plain_run(char* dst, int cap, int esc) {
  if (BINP > 0) {
    // Pushed-back characters come first, from the top of the stack down; they
    // are neither counted nor reduced, so a run of them is simply popped.
    int n = 0;
    const char* const base = BACKBUF;
    int16_t pending = BINP;
    while (n < cap && pending > 0) {
      const unsigned char c = static_cast<unsigned char>(base[pending]);
      if ((c < 32 && c != '\t') || c > 126 || c == esc) break;
      dst[n++] = static_cast<char>(c);
      pending = static_cast<int16_t>(pending - 1);
    }
    BINP = pending;
    popped();
    return n;
  }
  if (KEYBD != 0 || ifp == nullptr) return 0;
  // Bytes the decoder has given and not yet delivered come before the file's,
  // and while it holds the start of a sequence the bytes that follow are its
  // to judge: an ASCII byte breaks the sequence, which prints as "?" first.
  InputPlace& at = file_level[FPTR];
  if (at.next_held < at.held.count || at.decoder.inside()) return 0;
  int n = e_.platform.read_run(ifp, dst, cap, esc);
  if (n > 0) {
    at.decoder.passed();
    input_read();
  }
  return n;
}

int Input::ngetc() {
  FILE* fp = ifp;
  int c = next_char(fp);
  if (c == 26 || c == -1) return -1;
  if (c != 13) return c;
  // A carriage return is looked at together with what follows it, which is
  // read by the same rule: a run of returns followed by a newline, wherever
  // its characters come from, reads as that newline.  Otherwise the returns
  // after the first and the character that ended the run go back into the
  // input, the end of input as the byte 26, and one return is delivered.
  // The run is read in a loop, so a long run costs no call depth.
  int runs = 0;
  int next;
  while ((next = next_char(fp)) == 13) runs++;
  if (next == '\n') return '\n';
  putback(static_cast<char>(next == -1 ? 26 : next));
  while (runs-- > 0) putback(13);
  return 13;
}

// The end of the run closes the input files of every source level; standard
// input read as the document "-" stays open, as at the end of the document
// (close_document): where it lies in memory the run's streams close it.
Input::~Input() {
  if (ifp && ifp != e_.platform.console_in()) e_.platform.close_input(ifp);
  for (int16_t k = 0; k < FPTR && k < SOURCELEVELS; k++)
    if (FSTACK[k].stream && FSTACK[k].stream != ifp && FSTACK[k].stream != e_.platform.console_in())
      e_.platform.close_input(FSTACK[k].stream);
}

bool Input::open_document(const char* name, FILE* f) {
  // The name field keeps at most 59 characters; the file is opened by its
  // whole name.
  std::snprintf(FSTACK[0].name, NAMESIZE, "%s", name);
  ifp = f;
  if (!ifp) return false;
  file_begun();
  return true;
}

void Input::close_document() {
  if (ifp != e_.platform.console_in()) e_.platform.close_input(ifp);
  ifp = nullptr;
}

void Input::set_escape_character() { setchar(e_, ICVAL, 1, 92, 33, 127); }
