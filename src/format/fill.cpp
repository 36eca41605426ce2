// fill.cpp -- words, filling and justification.
//
// text() takes each input line that is not a command.  In fill mode its words
// are read with getwrd and collected by putwrd in OUTBUF, one blank after each
// word and two after a word that ends a sentence, until the next word would
// pass the right margin; the full line is then padded by spread according to
// the adjust mode and handed to the page layer by Brk.  Centred lines and
// no-fill lines go to the page layer unchanged.
//
// Buffer rule: OUTBUF holds 254 characters.  A word whose bytes (control
// codes included) would not fit behind the pending line breaks that line
// first, like a word that is too wide; whatever still does not fit in an empty
// line is cut at the buffer end.  spread pads at most to the buffer end.
#include <cctype>
#include <cstring>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "format/format.h"

static void place_word(int len);
static void OUTcat(const char* s);
static void OUTSP();
static void leadbl(char* line);
static void center(char* line);

namespace {

constexpr int LAST = LINESIZE - 1;  // index of the last byte of a line buffer

bool is_tab_mark(const char* p) { return p[0] == '^' && (p[1] == 't' || p[1] == 'T'); }

// Tabs and tab marks ("^t", "^T") of src become blanks.
void untab(char* src) {
  char* from = std::strpbrk(src, "\t^");
  if (from == nullptr) return;
  for (char* p = from; *p != '\0'; ++p) {
    if (*p == '\t') {
      *p = ' ';
    } else if (is_tab_mark(p)) {
      p[0] = ' ';
      p[1] = ' ';
      ++p;
    }
  }
}

// The word reader proper; convert = false skips the tab conversion when the
// caller knows src holds no tabs any more.  *end receives the position just
// past the consumed word (the word's terminator), or src's scan stop.
// Returns the length of the word taken, 0 when there is none.
int getwrd_from(char* src, char* word, bool convert, char** end) {
  if (convert) untab(src);
  char* p = src;
  while (*p == ' ' || *p == '\n') ++p;
  SENTENCE = 0;
  if (*p == '\0') {
    word[0] = '\0';
    *end = p;
    return 0;
  }
  // Copy up to the blank, newline or terminator that ends the word; a word
  // longer than a line buffer keeps its first 254 characters, the rest of it
  // is consumed all the same.
  char* q = p;
  while (static_cast<unsigned char>(*q) > 32 || (*q != '\0' && *q != ' ' && *q != '\n')) ++q;
  const size_t len = static_cast<size_t>(q - p);
  const int n = len < static_cast<size_t>(LAST) ? static_cast<int>(len) : LAST;
  std::memcpy(word, p, static_cast<size_t>(n));
  word[n] = '\0';
  std::memset(p, ' ', len);
  p = q;
  *end = p;
  char last = word[n - 1];
  if (last == '!' || last == ':' || last == ';' || last == '?') {
    SENTENCE = 1;
  } else if (last == '.') {
    // A period ends a sentence at the end of the line or before two blanks.
    // A word ended by the string's terminator ends none: there is nothing
    // after it to look at.
    if (*p == '\n' || (*p == ' ' && (p[1] == ' ' || p[1] == '\n'))) SENTENCE = 1;
  }
  return n;
}

// Width a filled line may reach: from the temporary indent to the right margin.
int16_t avail_width() {
  int a = RMVAL - TIVAL;
  return static_cast<int16_t>(a < 511 ? a : 511);
}

// One step of the tab stops of RULER: the column of the next "l", "c", "r",
// "." or "," after column t, or of the ruler's end; t itself when a blank,
// "L" or "R" comes first.  Only "-" is passed over.
int16_t next_tab(int16_t t) {
  int col = t + 1;
  if (col < 0) col = 0;
  while (col < LINESIZE && RULER[col] == '-') ++col;
  if (col >= LINESIZE) return static_cast<int16_t>(col);
  char r = RULER[col];
  if (r == 'l' || r == 'c' || r == 'r' || r == '.' || r == ',' || r == '\0')
    return static_cast<int16_t>(col);
  return t;
}

}  // namespace

// Takes the next word of src into word, blanking it out of src, and sets
// SENTENCE when the word ends a sentence; 0 when src holds no more words.
int getwrd(char* src, char* word) {
  char* end;
  return getwrd_from(src, word, true, &end) > 0 ? 1 : 0;
}

// getwrd on the line at LIN; 0 at the end of input.
int gwLIN(char* word) {
  if (LIN == nullptr) {
    word[0] = '\0';
    SENTENCE = 0;
    return 0;
  }
  return getwrd(LIN, word);
}

// Handles a text line: counts down an input trap, then centres it, outputs it
// unfilled, breaks for an empty line, or fills its words into OUTBUF.
void text() {
  if (LIN == nullptr) return;
  if (INTRAP != 0) {
    INTRAP = static_cast<int16_t>(INTRAP - 1);
    if (INTRAP == 0) {
      char* body = macq1(ITstring);
      if (body != nullptr) pbstr(body);
    }
  }
  if (FILL != 0 && (LIN[0] == ' ' || LIN[0] == '\n' || LIN[0] == '\t' || is_tab_mark(LIN)))
    leadbl(LIN);
  if (CEVAL > 0) {
    center(LIN);
    put(LIN);
    CEVAL = static_cast<int16_t>(CEVAL - 1);
    return;
  }
  if (LIN[0] == '\n') {
    Brk();
    // The empty line is used up before its spacing: a trap sprung by the
    // spacing finds nothing of it to read again, so the space is made once.
    LIN[0] = '\0';
    space(LSVAL[0]);
    return;
  }
  if (FILL == 0) {
    put(LIN);
    return;
  }
  // The words are taken off the line one after another.  The line is known to
  // be blank up to the end of the last word and free of tabs after the first
  // call, so each call starts where the previous one stopped; a retraction by
  // a page trap replaces the line and restarts the scan.
  char* line = LIN;
  char* from = LIN;
  unsigned gen = retract_count();
  bool first = true;
  for (;;) {
    char* end;
    if (LIN != line || retract_count() != gen) {
      line = from = LIN;
      gen = retract_count();
      first = true;
    }
    int len = LIN == nullptr ? 0 : getwrd_from(from, GPWBUF, first, &end);
    if (len == 0) break;
    first = false;
    from = end;
    place_word(len);
  }
}

// Adds the word in GPWBUF to the pending line in OUTBUF; when it would pass the
// right margin or the buffer end, the pending line is first spread and output.
void putwrd() {
  trunc_bl(GPWBUF);
  place_word(static_cast<int>(strlen(GPWBUF)));
}

// putwrd for a word of len characters, as the word reader left it: without
// trailing blanks, unless its last character says otherwise.
static void place_word(int len) {
  char last = GPWBUF[len - 1];
  if (last == ' ' || last == '\t' || last == '\n') {
    trunc_bl(GPWBUF);
    len = static_cast<int>(strlen(GPWBUF));
  }
  // A word of printing characters only (no page number, flag or control
  // function) is as wide as it is long and has no vertical extent.
  const char tf = static_cast<char>(TFVAL[0]), cf = static_cast<char>(CFVAL[0]);
  bool plain = true;
  for (int k = 0; k < len && plain; k++) {
    const char c = GPWBUF[k];
    plain = static_cast<unsigned char>(c) > 32 && c != '#' && c != tf && c != cf;
  }
  int w;
  if (plain) {
    WTOP = WBOT = 0;
    w = len + SENTENCE;
  } else {
    w = strln4(GPWBUF, 1, -1, pagfmt_word(), pagfmt_width()) + SENTENCE;
  }
  int a = avail_width();
  int room = OUTPOS + len + 1 + (SENTENCE != 0 ? 1 : 0);
  bool broke = false;
  if (OUTW + w > a || (OUTPOS != 0 && room > LAST)) {
    broke = true;
    int n = a - OUTW + 1;
    if (OUTPOS >= 2 && OUTBUF[OUTPOS - 1] == ' ' && OUTBUF[OUTPOS - 2] == ' ') ++n;
    if (JUSTIFY != 0) spread(OUTBUF, static_cast<int16_t>(n), OUTWRDS);
    Brk();
    if (GPWBUF[0] == '\0') {
      // The line sprang a page trap and the word went back into the input.
      OUTTOP = OUTBOT = OUTWRDS = 0;
      return;
    }
  }
  OUTW = static_cast<int16_t>(OUTW + w + 1);
  if (broke || OUTPOS < 0 || OUTPOS > LAST) {
    OUTcat(GPWBUF);
  } else {
    // OUTcat with the length known: the word is still what was measured.
    const int k = len < LAST - OUTPOS ? len : LAST - OUTPOS;
    std::memcpy(OUTBUF + OUTPOS, GPWBUF, static_cast<size_t>(k));
    OUTPOS = static_cast<int16_t>(OUTPOS + k);
    OUTBUF[OUTPOS] = '\0';
  }
  GPWBUF[0] = '\0';
  OUTSP();
  if (SENTENCE != 0) OUTSP();
  OUTWRDS = static_cast<int16_t>(OUTWRDS + 1);
  if (WTOP < OUTTOP) OUTTOP = WTOP;
  if (WBOT > OUTBOT) OUTBOT = WBOT;
}

// Outputs the pending line, if any, and starts an empty one.
void Brk() {
  if (OUTPOS != 0) put(OUTBUF);
  OUTWRDS = OUTBOT = OUTTOP = OUTPOS = OUTW = 0;
  OUTBUF[0] = '\0';
}

// Pads the line s by n blanks as the adjust mode DOTJ says: between the words
// (alternating the side that gets the extra blanks), on both sides, or in front.
void spread(char* s, int16_t n, int16_t words) {
  if (n <= 0 || DOTJ == 0 || (words <= 1 && DOTJ == 1)) return;
  DIR = static_cast<int16_t>(1 - DIR);
  int g = words - 1;
  int i = static_cast<int>(strlen(s)) - 1;
  while (i >= 0 && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) s[i--] = '\0';
  // The padded line ends at the buffer's last character at the latest; the
  // blanks that would go further are not inserted.
  int j = i + n;
  if (j > LAST - 1) j = LAST - 1;
  int blanks = j - i;
  if (blanks <= 0) return;
  s[j + 1] = '\0';
  if (DOTJ == 1) {
    int left = blanks;
    while (i < j && i >= 0) {
      s[j] = s[i];
      if (s[i] == ' ' && g > 0) {
        int k = DIR == 0 ? (left - 1) / g + 1 : left / g;
        if (k > j - i) k = j - i;
        left -= k;
        --g;
        for (int q = 1; q <= k; ++q) s[j - q] = ' ';
        j -= k;
      }
      --i;
      --j;
    }
    // A line with fewer gaps than its word count says: the blanks left over
    // go in front.
    for (int q = 0; q <= j && i < 0; ++q) s[q] = ' ';
  } else if (DOTJ == 3) {
    int h = blanks / 2;
    int front = blanks - h;
    memmove(s + front, s, static_cast<size_t>(i + 1));
    memset(s, ' ', static_cast<size_t>(front));
    memset(s + front + i + 1, ' ', static_cast<size_t>(h));
  } else if (DOTJ == 5) {
    memmove(s + blanks, s, static_cast<size_t>(i + 1));
    memset(s, ' ', static_cast<size_t>(blanks));
  }
}

// Cuts trailing blanks, tabs and newlines off s; returns the length before.
int16_t trunc_bl(char* s) {
  int len = static_cast<int>(strlen(s));
  for (int k = len - 1; k >= 0 && (s[k] == ' ' || s[k] == '\t' || s[k] == '\n'); --k) s[k] = '\0';
  return static_cast<int16_t>(len);
}

// Appends s to OUTBUF, cut at the buffer end.
static void OUTcat(const char* s) {
  int pos = OUTPOS < 0 ? 0 : OUTPOS > LAST ? LAST : OUTPOS;
  int k = 0;
  while (s[k] != '\0' && pos + k < LAST) {
    OUTBUF[pos + k] = s[k];
    ++k;
  }
  OUTBUF[pos + k] = '\0';
  OUTPOS = static_cast<int16_t>(pos + k);
}

// Appends one blank to OUTBUF while there is room.
static void OUTSP() {
  if (OUTPOS < 0 || OUTPOS >= LAST) return;
  OUTBUF[OUTPOS] = ' ';
  OUTPOS = static_cast<int16_t>(OUTPOS + 1);
  OUTBUF[OUTPOS] = '\0';
}

// A line starting with white space in fill mode: breaks the pending line
// (padding it as .ad requires) and takes the leading space as indent.
static void leadbl(char* line) {
  if (JUSTIFY != 0 && DOTJ > 1)
    spread(OUTBUF, static_cast<int16_t>(avail_width() - OUTW + 1), 1);
  Brk();
  doTI(line);
}

// The leading white space of line: blanks, tabs and tab marks, measured from
// TIVAL.  Returns the indent reached; *stop is where the scan stopped.
int16_t lead_indent(char* line, char** stop) {
  int16_t t = TIVAL;
  char* p = line;
  for (;;) {
    if (*p == ' ') {
      t = static_cast<int16_t>(t + 1);
      ++p;
    } else if (*p == '\t') {
      t = next_tab(t);
      ++p;
    } else if (is_tab_mark(p)) {
      t = next_tab(t);
      p += 2;
    } else {
      break;
    }
  }
  *stop = p;
  return t;
}

// Strips the leading white space of line and makes it the temporary indent,
// unless the line is blank.
void doTI(char* line) {
  char* p;
  int16_t t = lead_indent(line, &p);
  if (*p != '\n') TIVAL = t;
  memmove(line, p, strlen(p) + 1);
}

// Sets the temporary indent that centres line between indent and right margin.
static void center(char* line) {
  int w = strln4(line, 0, -1, pagfmt_word(), pagfmt_width());
  int t = (RMVAL + TIVAL - w) / 2;
  TIVAL = static_cast<int16_t>(t > 0 ? t : 0);
  OUTTOP = LTOP;
  OUTBOT = LBOT;
}

// .ad [b|n|c|l|r]: turns justification on and sets the adjust mode.
void adjust() {
  static ArgRec rec;
  process(&rec);
  JUSTIFY = 1;
  if (rec.count == 0 || rec.words[1] == nullptr) return;
  switch (toupper(static_cast<unsigned char>(rec.words[1][0]))) {
    case 'B': case 'N': DOTJ = 1; break;
    case 'C': DOTJ = 3; break;
    case 'L': DOTJ = 0; break;
    case 'R': DOTJ = 5; break;
    default: break;
  }
}
