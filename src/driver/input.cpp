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

namespace {
// The lowest top the push-back stack has had since pushback_low_reset: text
// pushed above a place is still unread while the stack has not gone down to
// that place since (a trap macro still running, traps.cpp).
const char* low_top = BACKBUF0;

void popped() {
  if (BACKBUF + BINP < low_top) low_top = BACKBUF + BINP;
}

// 1 once a read of an input file or of standard input has failed: the run
// ends with exit status 1.
bool read_failed = false;

// 1 while the keyboard line in KLINE was cut at its 510th character and the
// rest of the typed line is still to come: no prompt before that rest.
bool kline_continues = false;

// How input bytes are read (--utf8, --cp437); Ascii7 until an option says
// otherwise.
Charset charset = Charset::Ascii7;

// Where input is being read, a file or the keyboard (its physical line is
// where.cpp's, where_line): whether the warning about bytes above 127 has
// been given for it (once, at its first line that holds one), and under --utf8 and --cp437 its decoder,
// the printer bytes it gave and that are still to be delivered, and what it
// has warned about (each character without printer byte once, a malformed
// sequence once).
struct InputPlace {
  bool warned = false;
  TextDecoder decoder;
  DecodedChar held;
  int next_held = 0;
  std::unordered_set<char32_t> missing;
  bool malformed = false;
  long nuls = 0;          // NUL bytes read in a row
  bool not_text = false;  // NULRUN of them were read: the file ends there
};
InputPlace file_level[std::size(FSTACK)];  // the file of each level of FSTACK
InputPlace keyboard;                       // standard input, over the whole run

// The patch lines of continued blocks in the push-back stack, by the place of
// their period, lowest first.  Under --utf8 and --cp437 text can spell a
// patch name; only a line that begins at one of these places is the macro
// store's own.  A place above the top of the stack has been read (or taken
// off): it is forgotten before anything is pushed there again.  Each patch
// line holds four places, so the stack has room for every one.
struct PatchMarks {
  const char* at[BACKSIZE / PATCHLEN + 1];
  int count = 0;

  // Forgets the places above top.
  void read_down_to(const char* top) {
    while (count > 0 && at[count - 1] > top) count--;
  }
};
PatchMarks patch_marks;
}  // namespace

const char* reading_name() { return KEYBD != 0 ? "keyboard" : FSTACK[FPTR].name; }

namespace {
// Notes a byte above 127 read at the given place.  When the rest of its line
// (as far as it can be seen without reading it) is valid UTF-8, a hint names
// the option that reads it.
void high_byte(InputPlace& at, const unsigned char* rest, size_t n, bool whole) {
  if (at.warned) return;
  at.warned = true;
  char msg[160];
  std::snprintf(msg, sizeof msg, "bytes above 127 read as 7-bit characters%s",
                !looks_utf8(rest, n, whole) ? ""
                : &at == &keyboard          ? " (the line looks like UTF-8: try --utf8)"
                                            : " (the file looks like UTF-8: try --utf8)");
  tavix::current().run.line_message(reading_name(), tavix::current().run.where_line(), msg);
}

// The warnings of one decoded byte, read on the given line of a place; an
// answer at the prompt names its own line of the keyboard even while a file
// is the place being read.
void decoded(InputPlace& at, const char* name, long line, const DecodedChar& d,
             bool answer = false) {
  auto tell = [&](const char* what) {
    if (answer)
      tavix::current().run.answer_message(line, what);
    else
      tavix::current().run.line_message(name, line, what);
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
}  // namespace

void reset_input() {
  low_top = BACKBUF0;
  kline_continues = false;
  read_failed = false;
  charset = Charset::Ascii7;
  for (InputPlace& h : file_level) h = InputPlace{};
  keyboard = InputPlace{};
  patch_marks.count = 0;
}

void set_charset(Charset cs) {
  charset = cs;
  keyboard.decoder.start(cs);
  keyboard.held = DecodedChar{};
}

Charset input_charset() { return charset; }

bool beyond_ascii() { return charset != Charset::Ascii7; }

void decode_answer(char* answer, long line, size_t keep) {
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

void typed_text(const char* s, char* out, size_t cap) {
  if (charset == Charset::Utf8)
    utf8_text(s, out, cap);
  else
    std::snprintf(out, cap, "%s", s);
}

void weird_character(char c) {
  tavix::current().run.message("\nweird character value: %o\n",
                               static_cast<unsigned>(static_cast<unsigned char>(c)));
  tavix::current().run.note_warning();
}

// Pushes c back into the input: it is read before anything else.
void putback(char c) {
  if (patch_marks.count > 0) patch_marks.read_down_to(BACKBUF + BINP);
  BINP = static_cast<int16_t>(BINP + 1);
  if (BINP >= BBSIZ) tavix::current().run.exitm("Too many characters pushed back\n");
  BACKBUF[BINP] = c;
}

// Pushes s back so that it is read from its first character on.
void pbstr(const char* s) {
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
  if (beyond_ascii() && tavix::current().definitions.continued_block(s, n))
    mark_patch_line(BACKBUF + BINP - n + PATCHLEN);
}

void mark_patch_line(const char* period) {
  patch_marks.read_down_to(BACKBUF + BINP);
  if (patch_marks.count < static_cast<int>(std::size(patch_marks.at)))
    patch_marks.at[patch_marks.count++] = period;
}

bool patch_line_next() {
  if (patch_marks.count == 0) return false;
  patch_marks.read_down_to(BACKBUF + BINP);
  return BINP > 0 && patch_marks.count > 0 &&
         patch_marks.at[patch_marks.count - 1] == BACKBUF + BINP;
}

const char* pushback_top() { return BACKBUF + BINP; }

const char* pushback_low() { return low_top; }

void pushback_low_reset() { low_top = BACKBUF + BINP; }

// "Error on reading <name>: reason" for a read that failed with err (if any).
static void read_error(const char* name, int err) {
  if (err == 0) return;
  read_failed = true;
  if (err == NOT_TEXT)
    tavix::current().run.error_message("Error on reading <%s>: not text: %ld NUL bytes in a row\n",
                                       name, NULRUN);
  else
    tavix::current().run.error_message("Error on reading <%s>: %s\n", name, std::strerror(err));
}

void report_stdin_error() { read_error("stdin", tavix::current().platform.take_stdin_error()); }

bool input_failed() {
  read_error("stdin", tavix::current().platform.take_stdin_error());
  return read_failed;
}

void file_begun() {
  file_level[FPTR] = InputPlace{};
  file_level[FPTR].decoder.start(charset);
}

// Next keyboard character, 0 to 255, or -1 at the end of keyboard input.  The
// prompt letter is shown before each new line is read.
static int kgetc() {
  while (*KPTR == 0) {
    const long last_typed = tavix::current().run.where_line();  // the keyboard's, as KEYBD is set
    if (!kline_continues) {
      std::fprintf(tavix::current().platform.console_err(), "%c", KEYBD);
      tavix::current().run.prompt_shown();
      tavix::current().run.where_keyboard(tavix::current().platform.stdin_lines() + 1);
    }
    // The line, its newline and the terminator must fit KLINE: a longer line
    // is delivered in pieces of 510 characters, the newline after the last.
    int got = tavix::current().platform.read_line(KLINE, KLINESIZE - 1);
    if (got == LINE_EOF) {
      // No line was typed after the prompt: messages about what is still
      // pending name the last line that was, as they do for a file.
      if (!kline_continues && tavix::current().platform.stdin_lines() > 0 &&
          last_typed <= tavix::current().platform.stdin_lines())
        tavix::current().run.where_keyboard(last_typed);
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

namespace {
// A character came from a file or the keyboard: the runaway counts start
// again; those of files sourced and not found only for a command-line file
// or the keyboard.
void input_read() { tavix::current().run.runaway_input_read(FPTR == 0 || KEYBD != 0); }

// Next byte from the keyboard or the file, -1 at the end.  A failed read
// ends the file (or the keyboard input) as its end does, with its report;
// what was read before it is formatted.
int source_byte(FILE* fp) {
  if (KEYBD != 0) {
    const int c = kgetc();
    if (c == -1) read_error("stdin", tavix::current().platform.take_stdin_error());
    return c;
  }
  if (file_level[FPTR].not_text) return -1;
  tavix::Engine& e = tavix::current();
  const int c = fp ? e.platform.read_byte(fp) : -1;
  if (c != -1)
    e.run.where_char(c);
  else if (fp)
    read_error(FSTACK[FPTR].name, e.platform.take_read_error(fp));
  return c;
}

// The rest of the line of the byte just read, as far as it can be seen.
size_t line_rest(FILE* fp, const unsigned char** rest, bool* whole) {
  if (KEYBD != 0) {
    *rest = reinterpret_cast<const unsigned char*>(KPTR);
    size_t n = std::strlen(KPTR);
    if (n > 0 && KPTR[n - 1] == '\n') n--;
    *whole = !kline_continues;
    return n;
  }
  if (!fp) return 0;
  return tavix::current().platform.peek_line(fp, rest, whole);
}

// A "?" that stands in for a character the printer lacks (or for malformed
// UTF-8) is followed by a column save and restore, which print nothing and
// take no column: the word then ends in no sentence-ending mark, and the
// filler puts one blank after it, not two.  fed is the input byte that gave
// d (-1 at the end of the input): a second byte of d is that byte read
// afresh, a stand-in too unless it is an ASCII character.
void mark_stand_in(DecodedChar& d, int fed) {
  if ((d.missing == 0 && !d.malformed) || d.count == 0) return;
  const auto cf = static_cast<unsigned char>(tavix::current().commands.cfval());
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

// Next character from the keyboard or the file, counted and, under --utf8 and
// --cp437, decoded to a printer byte, else reduced to 7 bits.  A NUL, typed
// or in a file or made by the reduction, is dropped, so that it can't end the
// line it stands in.
int raw_next(FILE* fp) {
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
      decoded(at, reading_name(), tavix::current().run.where_line(), at.held);
      mark_stand_in(at.held, b);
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
int next_char(FILE* fp) {
  if (BINP > 0) {
    // Under --utf8 and --cp437 a byte above 127 is a character, 128 to 255:
    // only a byte 26 ends the input then (the byte 255 is a printer
    // character).
    int c = charset == Charset::Ascii7 ? BACKBUF[BINP] : static_cast<unsigned char>(BACKBUF[BINP]);
    BINP = static_cast<int16_t>(BINP - 1);
    popped();
    return c;
  }
  return raw_next(fp);
}
}  // namespace

int plain_run(char* dst, int cap, int esc) {
  if (BINP > 0) {
    // Pushed-back characters come first, from the top of the stack down; they
    // are neither counted nor reduced, so a run of them is simply popped.
    int n = 0;
    while (n < cap && BINP > 0) {
      const unsigned char c = static_cast<unsigned char>(BACKBUF[BINP]);
      if ((c < 32 && c != '\t') || c > 126 || c == esc) break;
      dst[n++] = static_cast<char>(c);
      BINP = static_cast<int16_t>(BINP - 1);
    }
    popped();
    return n;
  }
  if (KEYBD != 0 || ifp == nullptr) return 0;
  // Bytes the decoder has given and not yet delivered come before the file's,
  // and while it holds the start of a sequence the bytes that follow are its
  // to judge: an ASCII byte breaks the sequence, which prints as "?" first.
  InputPlace& at = file_level[FPTR];
  if (at.next_held < at.held.count || at.decoder.inside()) return 0;
  int n = tavix::current().platform.read_run(ifp, dst, cap, esc);
  if (n > 0) {
    at.decoder.passed();
    input_read();
  }
  return n;
}

int ngetc(FILE* fp) {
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
