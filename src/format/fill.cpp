// fill.cpp -- words and filling.
//
// text() takes each input line that is not a command.  In fill mode its words
// are read with getwrd and collected by place_word in OUTBUF (by fill_plain,
// a run of plain words at once), one blank after each
// word and two after a word that ends a sentence, until the next word would
// pass the right margin; the full line is then padded by spread according to
// the adjust mode (adjust.cpp) and handed to the page layer by Brk.  Centred lines and
// no-fill lines go to the page layer unchanged.
//
// Buffer rule: OUTBUF holds 254 characters.  A word whose bytes (control
// codes included) would not fit behind the pending line breaks that line
// first, like a word that is too wide; whatever still does not fit in an empty
// line is cut at the buffer end.
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"
#include "platform/bytes.h"

namespace {
constexpr int LAST = LINESIZE - 1;  // index of the last byte of a line buffer
}  // namespace

// Tabs and tab marks ("^t", "^T") of src become blanks.  Each search
// starts after the last tab or circumflex found: a line with control codes
// ("^B") has circumflexes that are no tab marks.
void untab(char* src) {
  for (char* p = std::strpbrk(src, "\t^"); p != nullptr; p = std::strpbrk(p, "\t^")) {
    if (*p == '\t') {
      *p++ = ' ';
    } else if (is_tab_mark(p)) {
      p[0] = ' ';
      p[1] = ' ';
      p += 2;
    } else {
      ++p;
    }
  }
}

namespace {

// A word of a line as find_word finds it, still in the line.
struct Word {
  const char* start;  // first character
  const char* end;    // the blank, newline or terminator after it
  int len;        // characters, end - start
  int kept;       // characters a line buffer keeps of it: len, at most 254
  bool sentence;  // it ends a sentence
};

// Whether the word that ends with last, followed by the character at end,
// ends a sentence.
bool ends_sentence(char last, const char* end) {
  if (last == '!' || last == ':' || last == ';' || last == '?') return true;
  // A period ends a sentence at the end of the line or before two blanks.
  // A word ended by the string's terminator ends none: there is nothing
  // after it to look at.
  return last == '.' && (*end == '\n' || (*end == ' ' && (end[1] == ' ' || end[1] == '\n')));
}

// Finds the next word of src: skips blanks and newlines, then takes the
// characters up to a blank, newline or terminator.  False when src holds no
// more words (w->start is then where the scan stopped).
bool find_word(const char* src, Word* w) {
  const char* p = src;
  while (*p == ' ' || *p == '\n') ++p;
  w->start = p;
  if (*p == '\0') return false;
  const char* q = p;
  while (static_cast<unsigned char>(*q) > 32 || (*q != '\0' && *q != ' ' && *q != '\n')) ++q;
  w->end = q;
  w->len = static_cast<int>(q - p);
  w->kept = w->len < LAST ? w->len : LAST;
  w->sentence = ends_sentence(p[w->kept - 1], q);
  return true;
}

// Takes the word w into word, as the word reader does: its first 254
// characters, terminated (the caller blanks the whole word out of its
// line).  Gives the sentence flag of the word.
int16_t take_word(const Word& w, char* word) {
  std::memcpy(word, w.start, static_cast<size_t>(w.kept));
  word[w.kept] = '\0';
  return w.sentence ? 1 : 0;
}

}  // namespace

// The word reader proper; convert = false skips the tab conversion when the
// caller knows src holds no tabs any more.  *end receives the position just
// past the consumed word (the word's terminator), or src's scan stop.
// Returns the length of the word taken, 0 when there is none.
int Filler::getwrd_from(char* src, char* word, bool convert, char** end) {
  if (convert) untab(src);
  Word w;
  SENTENCE = 0;
  if (!find_word(src, &w)) {
    word[0] = '\0';
    *end = src + (w.start - src);
    return 0;
  }
  SENTENCE = take_word(w, word);
  std::memset(src + (w.start - src), ' ', static_cast<size_t>(w.len));
  *end = src + (w.end - src);
  return w.kept;
}

namespace {

// True when the len characters at s are printing characters only, none of
// them the page-number sign, the translation flag or the control-function
// character: such a word is as wide as it is long and has no vertical extent.
bool plain_word(tavix::Engine& e, const char* s, int len) {
  const char tf = static_cast<char>(e.printer.tfval());
  const char cf = static_cast<char>(e.commands.cfval());
  for (int k = 0; k < len; k++) {
    const char c = s[k];
    if (static_cast<unsigned char>(c) <= 32 || c == '#' || c == tf || c == cf) return false;
  }
  return true;
}

}  // namespace

// The class of each byte in a word of the run that fill_plain places at
// once, for the translation flag tf and the control-function character cf.
const uint8_t* Filler::word_classes(unsigned char tf, unsigned char cf) {
  if (!word_class_.made || word_class_.tf != tf || word_class_.cf != cf) {
    for (int c = 0; c < 256; c++) {
      const bool special = c <= 32 || c == '#' || c == '!' || c == ':' || c == ';' || c == '?' ||
                           c == tf || c == cf;
      word_class_.of[static_cast<size_t>(c)] = special ? OTHER_BYTE : WORD_BYTE;
    }
    word_class_.tf = tf;
    word_class_.cf = cf;
    word_class_.made = true;
  }
  return word_class_.of.data();
}

// Width a filled line may reach: from the temporary indent to the right margin.
int16_t Filler::avail_width() const {
  int a = e_.commands.rmval() - TIVAL;
  return static_cast<int16_t>(a < 511 ? a : 511);
}

namespace {

// Whether a word of len characters and width w (its sentence space
// included) still goes onto a pending line of pos characters and width outw:
// within the width a (avail_width) and, with its blanks, within the buffer.
// sentence: the word ends a sentence and takes a second blank.
bool word_fits(int pos, int outw, int sentence, int len, int w, int a) {
  const int room = pos + len + 1 + (sentence != 0 ? 1 : 0);
  return !(outw + w > a || (pos != 0 && room > LAST));
}

}  // namespace

// The steps of text() that place words (append_word, fill_plain, place_word,
// OUTcat, OUTSP) are defined inline: text() is the formatter's hottest loop,
// and the compiler folds them into it.

// Appends the word of len characters at s (and width w) to the pending line,
// with the blanks after it.  s holds exactly the word: no terminator is
// needed.
inline void Filler::append_word(const char* s, int len, int w) {
  if (OUTPOS == 0) e_.printer.map_first_word();
  OUTW = static_cast<int16_t>(OUTW + w + 1);
  OUTcat(s, len);
  GPWBUF[0] = '\0';
  OUTSP();
  if (SENTENCE != 0) OUTSP();
  OUTWRDS = static_cast<int16_t>(OUTWRDS + 1);
  if (WTOP < OUTTOP) OUTTOP = WTOP;
  if (WBOT > OUTBOT) OUTBOT = WBOT;
}

// Places the words of a line held in LINE (limit is its end) for as long as
// they are plain and fit behind the pending words, with the effect of
// getwrd and place_word on each; returns where it stopped: before the first word
// it leaves to them, or at the line's end; when that word is plain and
// stopped it by not fitting, *unfit receives it.  The words are not blanked out of
// the line (the caller does that).  The counts of the pending line are kept
// in locals and stored once at the end: nothing else looks at them meanwhile.
inline const char* Filler::fill_plain(const char* from, const char* limit, PlainStop* unfit) {
  int pos = OUTPOS;
  if (pos < 0 || pos > LAST) return from;
  const unsigned char tf = static_cast<unsigned char>(e_.printer.tfval());
  const unsigned char cf = static_cast<unsigned char>(e_.commands.cfval());
  const int a = avail_width();
  int16_t outw = OUTW, words = OUTWRDS;
  int sentence = 0;
  bool placed = false;
  const char* p = from;
  const uint8_t* cls = word_classes(tf, cf);
  for (;;) {
    const char* s = p;
    while (*s == ' ' || *s == '\n') ++s;
    if (*s == '\0') break;
    // A run of words each followed by exactly one blank and then by another
    // word, none with a byte that needs a rule of its own (a sentence end
    // among them), goes onto the line as it stands in the input: each word
    // with its blank adds its own length to the line's width and position.
    // The run ends at the last such blank within both the width and the
    // buffer; the word after it goes the one-by-one way below.
    if (cls[static_cast<unsigned char>(*s)] == WORD_BYTE) {
      const int room = a - outw < LAST - 1 - pos ? a - outw : LAST - 1 - pos;
      int i = 0, end = 0, n = 0;  // end: bytes of the run, n: its words
      for (;;) {
        while (cls[static_cast<unsigned char>(s[i])] == WORD_BYTE) ++i;
        if (s[i] != ' ' || i > room || cls[static_cast<unsigned char>(s[i + 1])] != WORD_BYTE)
          break;
        ++i;
        end = i;
        ++n;
      }
      if (n > 0) {
        std::memcpy(OUTBUF + pos, s, static_cast<size_t>(end));
        pos += end;
        outw = static_cast<int16_t>(outw + end);
        words = static_cast<int16_t>(words + n);
        sentence = 0;
        placed = true;
        p = s + end;
        continue;
      }
    }
    // The word's end is the first blank or control byte; a "#", a flag or
    // another control byte before it makes the word one for place_word.  Of the
    // marks in a word of eight bytes the lowest is always a true one.
    const char* q = s;
    uint64_t x = 0, m = 0;
    while (q + 8 <= limit) {
      x = bytes::load8(q);
      m = bytes::below(x, 33) | bytes::equal(x, '#') | bytes::equal(x, tf) | bytes::equal(x, cf);
      if (m != 0) break;
      q += 8;
    }
    if (m == 0) break;
    const int mark = std::countr_zero(m);  // the high bit of the marked byte
    q += mark / 8;
    const char stop = static_cast<char>(x >> (mark - 7));
    if (stop != '\0' && stop != ' ' && stop != '\n') break;
    const int len = static_cast<int>(q - s);
    if (len >= LAST) break;
    const int sent = ends_sentence(q[-1], q) ? 1 : 0;
    const int w = len + sent;
    if (!word_fits(pos, outw, sent, len, w, a)) {
      *unfit = PlainStop{s, q, sent != 0};
      break;
    }
    // A short word is copied as eight bytes where both buffers have room for
    // them: the bytes copied past the word lie behind the line's end.
    if (len <= 8 && pos + 8 <= LINESIZE && s + 8 <= limit) {
      bytes::store8(OUTBUF + pos, bytes::load8(s));
    } else {
      std::memcpy(OUTBUF + pos, s, static_cast<size_t>(len));
    }
    pos += len;
    for (int b = 0; b <= sent && pos < LAST; b++) OUTBUF[pos++] = ' ';
    outw = static_cast<int16_t>(outw + w + 1);
    words = static_cast<int16_t>(words + 1);
    sentence = sent;
    placed = true;
    p = stop != '\0' ? q + 1 : q;  // the stop is a blank or a newline
  }
  if (placed) {
    if (OUTPOS == 0) e_.printer.map_first_word();
    OUTBUF[pos] = '\0';
    OUTPOS = static_cast<int16_t>(pos);
    OUTW = outw;
    OUTWRDS = words;
    SENTENCE = static_cast<int16_t>(sentence);
    WTOP = WBOT = 0;
    if (OUTTOP > 0) OUTTOP = 0;
    if (OUTBOT < 0) OUTBOT = 0;
    GPWBUF[0] = '\0';
  }
  return p;
}

namespace {

// One step of the tab stops of the ruler: the column of the next "l", "c", "r",
// "." or "," after column t, or of the ruler's end; t itself when a blank,
// "L" or "R" comes first.  Only "-" is passed over.
int16_t next_tab(tavix::Engine& e, int16_t t) {
  int col = t + 1;
  if (col < 0) col = 0;
  const char* ruler = e.commands.ruler();
  while (col < LINESIZE && ruler[col] == '-') ++col;
  if (col >= LINESIZE) return static_cast<int16_t>(col);
  char r = ruler[col];
  if (r == 'l' || r == 'c' || r == 'r' || r == '.' || r == ',' || r == '\0')
    return static_cast<int16_t>(col);
  return t;
}

}  // namespace

bool is_tab_mark(const char* p) { return p[0] == '^' && (p[1] == 't' || p[1] == 'T'); }

int Filler::getwrd(char* src, char* word) {
  char* end;
  return getwrd_from(src, word, true, &end) > 0 ? 1 : 0;
}

int Filler::gwLIN(char* word) {
  if (e_.input.lin() == nullptr) {
    word[0] = '\0';
    SENTENCE = 0;
    return 0;
  }
  return e_.input.take_word_at(e_.input.lin(), word);
}

// Handles a text line: counts down an input trap, then centres it, outputs it
// unfilled, breaks for an empty line, or fills its words into OUTBUF.
void Filler::text() {
  Input& in = e_.input;
  if (in.lin() == nullptr) return;
  if (const char* trap = e_.traps.count_input_line()) {
    char* body = e_.definitions.macq1(trap);
    if (body != nullptr) {
      e_.run.note_costly();
      in.pbstr(body);
    } else {
      e_.run.lint_missing_macro("input-line trap", trap);
    }
  }
  const char* lin = in.lin();
  if (FILL != 0 && (lin[0] == ' ' || lin[0] == '\n' || lin[0] == '\t' || is_tab_mark(lin)))
    leadbl();
  if (CEVAL > 0) {
    center(in.lin());
    e_.page.put(in.lin());
    CEVAL = static_cast<int16_t>(CEVAL - 1);
    return;
  }
  if (in.lin()[0] == '\n') {
    Brk();
    e_.run.lint_modes("paragraph");
    // The empty line is used up before its spacing: a trap sprung by the
    // spacing finds nothing of it to read again, so the space is made once.
    in.end_line_here();
    e_.page.space(e_.page.lsval());
    return;
  }
  if (FILL == 0) {
    e_.page.put(in.lin());
    return;
  }
  // The words are taken off the line one after another, each scan starting
  // where the previous word ended; a retraction by a page trap replaces the
  // line and restarts the scan.  The word reader blanks each word out of the
  // line, which only a retraction looks at: the words placed directly are
  // blanked out together, before a word goes the general way (which may break
  // the line and spring a trap) and at the end.  The scans of a line held in
  // LINE may look at eight bytes at once up to the end of LINE.
  const char* limit = in.line_limit(in.lin());
  const char* line = in.lin();
  const char* from = line;
  const char* unblanked = line;  // words from here to from are still in the line
  TrapMark mark = trap_mark();
  bool first = true;
  for (;;) {
    if (in.lin() != line || interrupted_since(mark)) {
      line = from = unblanked = in.lin();
      limit = in.line_limit(line);
      mark = trap_mark();
      first = true;
    }
    if (line == nullptr) break;
    if (first) in.untab_from(from);
    first = false;
    // (The word scan of fill_plain reads the marks of eight bytes in the
    // order of a little-endian machine.)
    // A plain word at which fill_plain stopped is taken as it found it.
    PlainStop plain;
    if (bytes::LOW_BYTE_FIRST && limit != nullptr)
      from = fill_plain(from, limit, &plain);
    Word wd;
    if (plain.start != nullptr) {
      const int len = static_cast<int>(plain.end - plain.start);
      wd = Word{plain.start, plain.end, len, len, plain.sentence};
    } else if (!find_word(from, &wd)) {
      SENTENCE = 0;
      GPWBUF[0] = '\0';
      break;
    }
    from = wd.end;
    SENTENCE = take_word(wd, GPWBUF);
    in.blank(unblanked, wd.end);  // the words placed directly, and this one
    unblanked = wd.end;
    place_word(wd.kept, plain.start != nullptr);
  }
  if (in.lin() == line && from > unblanked) in.blank(unblanked, from);
}

// Adds the word of len characters in GPWBUF, as the word reader left it
// (without trailing blanks, unless its last character says otherwise), to
// the pending line in OUTBUF; when it would pass the right margin or the
// buffer end, the pending line is first spread and output.  plain: the word
// is known to be plain (fill_plain found it so).
inline void Filler::place_word(int len, bool plain) {
  char last = len > 0 ? GPWBUF[len - 1] : '\0';
  if (last == ' ' || last == '\t' || last == '\n') {
    trunc_bl(GPWBUF);
    len = static_cast<int>(strlen(GPWBUF));
  }
  int w;
  if (plain || plain_word(e_, GPWBUF, len)) {
    WTOP = WBOT = 0;
    w = len + SENTENCE;
  } else {
    w = strln4(GPWBUF, 1, -1, e_.titles.pagfmt_word(), e_.titles.pagfmt_width()) + SENTENCE;
  }
  bool broke = false;
  if (!word_fits(OUTPOS, OUTW, SENTENCE, len, w, avail_width())) {
    broke = true;
    int n = avail_width() - OUTW + 1;
    if (OUTPOS >= 2 && OUTBUF[OUTPOS - 1] == ' ' && OUTBUF[OUTPOS - 2] == ' ') ++n;
    if (JUSTIFY != 0) spread(OUTBUF, static_cast<int16_t>(n), OUTWRDS);
    const TrapMark mark = trap_mark();
    Brk();
    if (interrupted_since(mark)) {
      // The line sprang a page trap and the word went back into the input.
      OUTTOP = OUTBOT = OUTWRDS = 0;
      return;
    }
  }
  // After a break the word is taken as GPWBUF holds it now.
  append_word(GPWBUF, broke ? static_cast<int>(strlen(GPWBUF)) : len, w);
}

// Outputs the pending line, if any, and starts an empty one.
void Filler::Brk() {
  if (OUTPOS != 0) {
    e_.page.put(OUTBUF);
    e_.run.lint_line_out();
  }
  OUTWRDS = OUTBOT = OUTTOP = OUTPOS = OUTW = 0;
  OUTBUF[0] = '\0';
}

// Cuts trailing blanks, tabs and newlines off s; returns the length before.
int16_t trunc_bl(char* s) {
  int len = static_cast<int>(strlen(s));
  for (int k = len - 1; k >= 0 && (s[k] == ' ' || s[k] == '\t' || s[k] == '\n'); --k) s[k] = '\0';
  return static_cast<int16_t>(len);
}

// Appends the len characters at s to OUTBUF, cut at the buffer end.
inline void Filler::OUTcat(const char* s, int len) {
  const int pos = OUTPOS < 0 ? 0 : OUTPOS > LAST ? LAST : OUTPOS;
  const int k = len < LAST - pos ? len : LAST - pos;
  std::memcpy(OUTBUF + pos, s, static_cast<size_t>(k));
  OUTBUF[pos + k] = '\0';
  OUTPOS = static_cast<int16_t>(pos + k);
}

// Appends one blank to OUTBUF while there is room.
inline void Filler::OUTSP() {
  if (OUTPOS < 0 || OUTPOS >= LAST) return;
  OUTBUF[OUTPOS] = ' ';
  OUTPOS = static_cast<int16_t>(OUTPOS + 1);
  OUTBUF[OUTPOS] = '\0';
}

// A line starting with white space in fill mode: breaks the pending line
// (padding it as .ad requires) and takes the leading space as indent.
void Filler::leadbl() {
  if (JUSTIFY != 0 && DOTJ > 1)
    spread(OUTBUF, static_cast<int16_t>(avail_width() - OUTW + 1), 1);
  Brk();
  const char* p;
  take_indent(e_.input.lin(), &p);
  e_.input.drop_to(p);
}

// The leading white space of line: blanks, tabs and tab marks, measured from
// TIVAL.  Returns the indent reached; *stop is where the scan stopped.
int16_t Filler::lead_indent(const char* line, const char** stop) {
  int16_t t = TIVAL;
  const char* p = line;
  for (;;) {
    if (*p == ' ') {
      t = static_cast<int16_t>(t + 1);
      ++p;
    } else if (*p == '\t') {
      t = next_tab(e_, t);
      ++p;
    } else if (is_tab_mark(p)) {
      t = next_tab(e_, t);
      p += 2;
    } else {
      break;
    }
  }
  *stop = p;
  return t;
}

// The indent that the leading white space of line gives becomes the
// temporary indent, unless the line is blank; *stop is where it ends.
int16_t Filler::take_indent(const char* line, const char** stop) {
  int16_t t = lead_indent(line, stop);
  if (**stop != '\n') TIVAL = t;
  return t;
}

// Strips the leading white space of line and makes it the temporary indent,
// unless the line is blank.
void Filler::doTI(char* line) {
  const char* p;
  take_indent(line, &p);
  memmove(line, p, strlen(p) + 1);
}

// Sets the temporary indent that centres line between indent and right margin.
void Filler::center(const char* line) {
  int w = strln4(line, 0, -1, e_.titles.pagfmt_word(), e_.titles.pagfmt_width());
  int t = (e_.commands.rmval() + TIVAL - w) / 2;
  TIVAL = static_cast<int16_t>(t > 0 ? t : 0);
  OUTTOP = LTOP;
  OUTBOT = LBOT;
}

// .ti: the temporary indent, under the rule of set.
int16_t Filler::set_ti(int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  return set(&TIVAL, val, sign, def, lo, hi);
}

// .ce: the count of input lines to centre, under the rule of set.
int16_t Filler::set_ce(int16_t val, char sign, int16_t def, int16_t lo, int16_t hi) {
  return set(&CEVAL, val, sign, def, lo, hi);
}
