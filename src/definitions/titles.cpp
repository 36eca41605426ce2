// titles.cpp -- three-part titles: the stored headers and footers (.he, .fo,
// .eh, .oh, .ef, .of) and the immediate title line (.tl).  A title is a left
// part set flush left, a centre part centred and a right part set flush right
// between the indent and the right margin; every '#' stands for the page
// number in the page-number format.

#include "definitions/definitions.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"

static void puttl(tavix::Engine& e, const char* s, int64_t pagenum, int16_t fmt, int16_t width);
static void putnum(tavix::Engine& e, int64_t pagenum, int16_t fmt, int16_t width);

namespace {

// Room of the smallest buffer gettl3 is given (a stored title).
constexpr int TITLESIZE = LINESIZE;

// Copies one part of a title up to the delimiter, a newline or the end of the
// text, as transfer does, but never past limit: a part that does not fit is
// shortened, and each part keeps its terminator.  The delimiter is skipped;
// a newline or the end stays under the cursor, so parts after it are empty.
void copy_part(const char** s, char** d, char delim, char* limit) {
  const char* src = *s;
  char* dst = *d;
  while (*src != delim && *src != '\n' && *src != 0) {
    if (dst < limit) *dst++ = *src;
    src++;
  }
  *dst++ = 0;
  if (*src != '\n' && *src != 0) src++;
  *s = src;
  *d = dst;
}

}  // namespace

// Parses the title text of a title command: after the command word, the first
// character is the delimiter of the three parts.
void gettl3(tavix::Engine& e, const char* line, char* buf, char** p2, char** p3) {
  const char* s = line;
  while (*s && *s != ' ' && *s != '\t' && *s != '\n') s++;
  while (*s == ' ' || *s == '\t') s++;

  if (*s == '\n' || *s == 0) {
    buf[0] = buf[1] = buf[2] = 0;
    *p2 = buf + 1;
    *p3 = buf + 2;
    return;
  }
  char delim = *s++;
  char* d = buf;
  // Each part may fill the buffer only so far that the later parts still find
  // room for their terminators.
  copy_part(&s, &d, delim, buf + TITLESIZE - 3);
  *p2 = d;
  copy_part(&s, &d, delim, buf + TITLESIZE - 2);
  *p3 = d;
  copy_part(&s, &d, delim, buf + TITLESIZE - 1);
  e.run.lint_title_rest(line, s);
}

// The width is stored as every 16-bit field of a record, so that it reads
// back as 1 whatever the machine's byte order.
Titles::Titles(tavix::Engine& e) : e_(e) { put16(PAGFMT + 2, 1); }

void Titles::set_header(Pages which, const char* line) {
  if (which != Pages::odd) gettl3(e_, line, EHEAD, &EH2, &EH3);
  if (which != Pages::even) gettl3(e_, line, OHEAD, &OH2, &OH3);
}

void Titles::set_footer(Pages which, const char* line) {
  if (which != Pages::odd) gettl3(e_, line, EFOOT, &EF2, &EF3);
  if (which != Pages::even) gettl3(e_, line, OFOOT, &OF2, &OF3);
}

void Titles::put_header(bool odd, int64_t page) const {
  if (odd)
    puttl3(e_, OHEAD, OH2, OH3, page, pagfmt_word(), pagfmt_width());
  else
    puttl3(e_, EHEAD, EH2, EH3, page, pagfmt_word(), pagfmt_width());
}

void Titles::put_footer(bool odd, int64_t page) const {
  if (odd)
    puttl3(e_, OFOOT, OF2, OF3, page, pagfmt_word(), pagfmt_width());
  else
    puttl3(e_, EFOOT, EF2, EF3, page, pagfmt_word(), pagfmt_width());
}

void Titles::set_page_format(const char* fmt) { picfmt(fmt, PAGFMT); }

int16_t Titles::pagfmt_width() const { return get16(PAGFMT + 2); }

// .tl: a title line output at once; nothing is stored.
void Titles::title3(const char* line, int64_t pagenum) {
  char work[512];
  char *p2, *p3;
  gettl3(e_, line, work, &p2, &p3);
  Diversions& diversion = e_.diversions;
  int16_t diverting = diversion.diverting();
  puttl3(e_, work, p2, p3, pagenum, pagfmt_word(), pagfmt_width());
  // In a diversion the title is ended like any collected line, so that it is
  // read back as a line of its own; like a title on the page it makes no line
  // advance of its own and does not count in the line total.
  if (diverting && diversion.diverting()) diversion.divert("\n");
}

// Builds the title line in the print line and hands it on without a line
// number.  Parts that do not fit overlap by way of backspace codes.
void puttl3(tavix::Engine& e, const char* l, const char* c, const char* r, int64_t pagenum, int16_t fmt,
            int16_t width) {
  Filler& f = e.filler;
  int16_t wl = f.strln4(l, 0, pagenum, fmt, width);
  int16_t top = f.ltop();
  int16_t wc = f.strln4(c, 0, pagenum, fmt, width);
  if (f.ltop() < top) top = f.ltop();
  int16_t wr = f.strln4(r, 0, pagenum, fmt, width);
  if (f.ltop() < top) top = f.ltop();
  f.set_pending_top(top);

  const int16_t inval = e.commands.inval();
  int16_t room = static_cast<int16_t>(e.commands.rmval() - inval);
  int16_t gap1 = static_cast<int16_t>((room - wc) / 2 - wl);
  int16_t gap2 = static_cast<int16_t>(room - wl - wc - wr - gap1);

  Printer& printer = e.printer;
  printer.blankb(inval);
  puttl(e, l, pagenum, fmt, width);
  printer.blankb(gap1);
  puttl(e, c, pagenum, fmt, width);
  printer.blankb(gap2);
  puttl(e, r, pagenum, fmt, width);
  printer.putlinout(0);
}

// One part of a title: every '#' becomes the page number.
static void puttl(tavix::Engine& e, const char* s, int64_t pagenum, int16_t fmt, int16_t width) {
  for (; *s; s++) {
    if (*s == '#')
      putnum(e, pagenum, fmt, width);
    else
      e.printer.putout(*s);
  }
}

// The page number in the page-number format.
static void putnum(tavix::Engine& e, int64_t pagenum, int16_t fmt, int16_t width) {
  char buf[512];
  // A padded width never exceeds what fits the work area.
  if (width > 500) width = 500;
  itoC(pagenum, buf, fmt, width);
  for (const char* p = buf; *p; p++) e.printer.putout(*p);
}
