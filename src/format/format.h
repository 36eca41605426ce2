// format.h -- the formatting engine: what the other subsystems may call.
//
//   width.cpp    strln4: width and vertical extent of output text
//   fill.cpp     getwrd, gwLIN, text, Brk, trunc_bl, OUTcat, OUTSP,
//                leadbl, doTI, center: words and filling
//   adjust.cpp   spread, adjust (.ad), .na, .bj: the adjust mode and the
//                padding of lines
//   page.cpp     class Page: put, space, need, phead, pfoot, page_number:
//                vertical spacing and the page cycle; pbcmd, excurs
//   resume.cpp   retract, interrupted, cmd_line_used: trap resumption, what a
//                trap gives back and whether the running work was interrupted
//   environ.cpp  chgenv: the four environments
//
// The state is in two units: Filler, the line being filled and the
// environments (width, fill, adjust, resume, environ), and Page.
#pragma once

#include <array>
#include <cstdint>

#include "driver/state.h"

namespace tavix {
class Engine;
}

// What chgenv saves and loads of the line being filled: the fill and adjust
// switches, the temporary indent, the centring count, the pending output line
// and the word being placed.  Each environment has one; the live one is the
// Filler's own.
struct FillEnvironment {
  int16_t FILL = 1;             // fill mode
  int16_t JUSTIFY = 1;          // adjusting on
  int16_t TIVAL = 0;            // indent of the next output line
  int16_t CEVAL = 0;            // input lines still to centre
  char OUTBUF[LINESIZE] = {};   // output line being filled
  int16_t OUTPOS = 0;           // characters in OUTBUF
  int16_t OUTW = 0;             // printing width of OUTBUF
  int16_t OUTWRDS = 0;          // words in OUTBUF
  int16_t OUTTOP = 0;           // vertical extent of the words in OUTBUF:
  int16_t OUTBOT = 0;           //   above and below the baseline
  char GPWBUF[LINESIZE] = {};   // word being placed
  int16_t SENTENCE = 0;         // last word read ended a sentence
};

class Filler;

// A mark in the run, taken when work begins that a trap may interrupt.
using TrapMark = unsigned;

// The built-in command being run (comand), for the length of one command.
class RunningCommand {
 public:
  RunningCommand(Filler& f, const char* line);  // line: from the control character
  ~RunningCommand();
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

 private:
  Filler& f_;
};

// The line being filled: the word reader, the pending output line and its
// padding, the measure of output text, what a trap gives back of the
// interrupted work, and the environments (fill.cpp, adjust.cpp, width.cpp,
// resume.cpp, environ.cpp; the engine, driver/engine.h, holds it).  The live
// environment's part is the FillEnvironment it is made of, so that the fill
// routines name its variables directly; chgenv copies that part whole to and
// from its four save slots.
class Filler : private FillEnvironment {
 public:
  explicit Filler(tavix::Engine& e) : e_(e) {}
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;

  // ---- fill.cpp
  // Takes the next word of src into word, blanking it out of src, and sets
  // SENTENCE when the word ends a sentence; 0 when src holds no more words.
  int getwrd(char* src, char* word);
  int gwLIN(char* word);  // getwrd on the line at LIN; 0 at the end of input
  void text();            // a text line: filled, centred or output as it is
  void Brk();             // outputs the pending line, if any
  // Strips the leading white space of line and makes it the temporary
  // indent, unless the line is blank.
  void doTI(char* line);

  // ---- adjust.cpp
  // Pads the line s by n blanks as the adjust mode DOTJ says, at most to the
  // end of the line buffer.
  void spread(char* s, int16_t n, int16_t words);
  void adjust();  // .ad
  // Turns adjusting on, with the mode of the letter that begins mode ("b",
  // "n", "c", "l", "r", either case); no word or another letter keeps the mode.
  void set_adjust(const char* mode);
  void no_adjust() { JUSTIFY = 0; }  // .na
  // .bj: in fill mode, spreads the pending line to the right margin and breaks.
  void spread_and_break();
  // The pending partial line at the end of a file, padded when it is centred
  // or right-adjusted.
  void pad_file_end();

  // ---- width.cpp
  // Printed width of s.  Its extent above and below the baseline goes to WTOP
  // and WBOT for a word (inword 1, which must hold no blank), else to LTOP and
  // LBOT.  A "#" counts as the page number in format fmt/fmtwidth, or one
  // column when pagenum is negative.
  int16_t strln4(const char* s, int inword, int64_t pagenum, int16_t fmt, int16_t fmtwidth);

  // ---- resume.cpp
  // Before a trap macro runs: gives back to the input what the interrupted
  // work has not done, and a .ti line with the indent in force.
  void retract();
  TrapMark trap_mark() const { return R.traps; }
  // Whether a trap has interrupted the output since mark was taken: the work
  // then stops (a text line starts again on what came back).
  bool interrupted_since(TrapMark mark) const { return R.traps != mark; }
  // The question every built-in command asks: whether a trap has interrupted
  // it since it began.  Its line has then gone back behind the trap macro,
  // unless it had used the line up, and it does nothing more now.
  bool interrupted() const;
  // The running command has used its line up: a trap sprung from now on gives
  // nothing of it back.
  void cmd_line_used();

  // ---- environ.cpp
  // Saves the live environment into slot from (unless -1), then loads slot to
  // (unless -1); any other slot number makes the call do nothing.
  void chgenv(int16_t from, int16_t to);

  // ---- what the commands set (the argument's value and sign, under the
  // rule of set)
  void set_fill(int16_t fill) { FILL = fill; }  // .fi, .nf
  int16_t set_ti(int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);  // .ti
  int16_t set_ce(int16_t val, char sign, int16_t def, int16_t lo, int16_t hi);  // .ce
  // The indent of the next output line: the indent once a line is out, 0
  // for the ruler's own line.
  void set_next_indent(int16_t t) { TIVAL = t; }
  // The extent above the baseline of the next line put out (a title's).
  void set_pending_top(int16_t top) { OUTTOP = top; }
  // The sentence flag as it was before a command read its arguments as words.
  void restore_sentence(int16_t s) { SENTENCE = s; }

  // ---- reads
  int16_t fill() const { return FILL; }
  int16_t justify() const { return JUSTIFY; }
  int16_t dotj() const { return DOTJ; }
  int16_t dir() const { return DIR; }
  int16_t tival() const { return TIVAL; }
  int16_t ceval() const { return CEVAL; }
  const char* outbuf() const { return OUTBUF; }
  int16_t outpos() const { return OUTPOS; }
  int16_t outw() const { return OUTW; }
  int16_t outwrds() const { return OUTWRDS; }
  int16_t outtop() const { return OUTTOP; }
  const char* gpwbuf() const { return GPWBUF; }
  int16_t sentence() const { return SENTENCE; }
  int16_t wtop() const { return WTOP; }
  int16_t wbot() const { return WBOT; }
  int16_t ltop() const { return LTOP; }
  int16_t lbot() const { return LBOT; }

 private:
  friend class RunningCommand;

  // ---- fill.cpp
  int getwrd_from(char* src, char* word, bool convert, char** end);
  int16_t avail_width() const;
  void append_word(const char* s, int len, int w);
  // The plain word at which fill_plain stopped because it does not fit on
  // the pending line (start null when it stopped for another reason).
  struct PlainStop {
    const char* start = nullptr;  // its first character
    const char* end = nullptr;    // the blank, newline or terminator after it
    bool sentence = false;        // it ends a sentence
  };
  const char* fill_plain(const char* from, const char* limit, PlainStop* unfit);
  // The byte classes of fill_plain's runs of words: WORD_BYTE for a byte that
  // may stand anywhere in such a run's words.
  static constexpr uint8_t WORD_BYTE = 0, OTHER_BYTE = 1;
  const uint8_t* word_classes(unsigned char tf, unsigned char cf);
  void place_word(int len, bool plain);
  void OUTcat(const char* s, int len);
  void OUTSP();
  void leadbl();
  void center(const char* line);
  // Leading blanks, tabs and tab marks of line, measured as indent from
  // TIVAL: returns the indent reached and sets *stop to the first other
  // character.
  int16_t lead_indent(const char* line, const char** stop);
  int16_t take_indent(const char* line, const char** stop);

  // ---- resume.cpp: the built-in command that the dispatcher is running
  enum class CmdRun : int8_t {
    none,     // no built-in command is running
    running,  // running; an interrupting trap pushes its line back
    done,     // running, its line used up or already given back
  };
  struct Resumption {
    unsigned traps = 0;             // traps that have interrupted the output
    CmdRun run = CmdRun::none;      // state of the running command
    const char* line = nullptr;     // its line from the control character
    TrapMark begun = 0;             // the mark taken when it began
  };

  [[maybe_unused]] tavix::Engine& e_;
  int16_t DOTJ = 1;   // adjust mode: 0 left, 1 both, 3 centre, 5 right
  int16_t DIR = 0;    // side that gets the extra blanks
  int16_t WTOP = 0;   // extent of the last measured word: above
  int16_t WBOT = 0;   //   and below the baseline
  int16_t LTOP = 0;   // extent of the last measured line or title: above
  int16_t LBOT = 0;   //   and below the baseline
  Resumption R;       // the trap resumption
  // The byte classes of word_classes, made for the flags tf and cf.
  struct WordClasses {
    bool made = false;
    unsigned char tf = 0, cf = 0;
    std::array<uint8_t, 256> of{};
  } word_class_;
  // The environments' save slots, each starting as the start values.
  std::array<FillEnvironment, 4> slots{};
};

// The page: the position of the next line on the page and the page cycle
// (page.cpp; the engine, driver/engine.h, holds it).  It owns the position
// (VLINENO, FVLINENO) and the last printed line (OLDLN, OLDBOT), the page
// numbers (CURPAG, NEWPAG) and the pages printed (FIRSTPAGE, LASTPAGE,
// SUPPRESS), the next stop (TRAPLOC) and the footer area (FOOTLOC), the page
// length, margins, line spacing and environment stacks (PLVAL, M1VAL ...
// M4VAL, LSVAL, EVVAL), and the page ends (PAGESTOP, FFEED, FFOPT, FORMLEN).
// The line spacing is part of an environment: chgenv swaps it.
class Page {
 public:
  explicit Page(tavix::Engine& e) : e_(e) {}
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // The page line of the next output line (-1 before the first page) and
  // the fractional steps below it.
  int16_t vlineno() const { return VLINENO; }
  int16_t fvlineno() const { return FVLINENO; }
  // The page line of the last printed line and its bottom row.
  int16_t oldln() const { return OLDLN; }
  int16_t oldbot() const { return OLDBOT; }
  // The current page's number and the next page's.
  int64_t curpag() const { return CURPAG; }
  int64_t newpag() const { return NEWPAG; }
  // The page line of the next stop (a trap or the footer area) and the
  // first line of the footer area.
  int16_t traploc() const { return TRAPLOC; }
  int16_t footloc() const { return FOOTLOC; }
  // The line spacing, the page length and the margins 1 to 4 in force.
  int16_t lsval() const { return spacing_.LSVAL[0]; }
  int16_t plval() const { return PLVAL[0]; }
  int16_t margin(int n) const;
  // The current environment.
  int16_t evval() const { return EVVAL[0]; }
  // The page is outside the printed range (-O): nothing of it is written.
  bool suppressed() const { return SUPPRESS != 0; }
  // The first and the last page printed.
  int64_t firstpage() const { return FIRSTPAGE; }
  int64_t lastpage() const { return LASTPAGE; }

  // The paper's motion to a print line ended at (line, step): the position
  // follows it until the line is printed.
  void record_motion(int16_t line, int16_t step);
  // A line was printed from the position (line, step), down to its bottom
  // row: the position is back there, the line remembered for the next one's
  // lead.
  void line_printed(int16_t line, int16_t step, int16_t bottom);
  // The next trap lies distance lines below the position: the next stop is
  // there, or at the footer area (computed anew from the page length and
  // the bottom margins) when that comes first.
  void set_next_stop(int16_t distance);

  // The commands' settings, each from its argument (value and sign):
  // .ls, .pl (the page length, at least the margins and one line), .m1 to
  // .m4 (n), .st and .ff (0 or 1, the sign ignored), .ev.
  void set_ls(int16_t val, char sign);
  void set_pl(int16_t val, char sign);
  void set_margin(int n, int16_t val, char sign);
  void set_pagestop(int16_t val);
  void set_ffeed(int16_t val);
  void set_ev(int16_t val, char sign);
  // .bp: the number of the page that follows the current one.
  void set_page_number(int16_t val, char sign);
  // .nr #: the number of the next page, from 1 to hi.
  void set_next_page_number(int16_t val, char sign, int64_t hi);
  // -N: the number of the next page, before any page.
  void start_numbering(int64_t n);
  // -O: the first and the last page printed.
  void print_from(int64_t first);
  void print_to(int64_t last);
  // --form-feeds: every page ends with a form feed, whatever .ff says.
  void set_form_feeds(bool on);
  // Saves the line spacing into environment slot from, then loads slot to
  // (-1: none); Filler::chgenv checks the slots.
  void chgenv(int16_t from, int16_t to);

  // Prints one output line, starting a page first when none is open.
  void put(const char* line);
  // Moves n lines down the page (or the diversion).
  void space(int16_t n);
  // .ne n.
  void need(int16_t n);
  // The page number that # gives, as an escape and in expressions: the
  // current page's while a page is open, the next page's before the first
  // page and once a page has ended and the next has not begun.
  int64_t page_number() const;
  // .pl has changed the page length: under --form-feeds a page already open
  // tells the printer its new form length at once (ESC C).
  void form_length_changed();

 private:
  using Stack = std::array<int16_t, 4>;  // entry 0 in force, 1..3 earlier

  bool odd_page() const;
  void tell_form_length();
  void title_env_end(int16_t ev);
  void phead();
  void pfoot();

  tavix::Engine& e_;
  int16_t VLINENO = -1;     // page line of the next output line; -1 before the first page
  int16_t FVLINENO = 0;     // fractional steps below it
  int16_t OLDLN = 0;        // page line of the last printed line
  int16_t OLDBOT = 0;       // its bottom row
  int64_t CURPAG = 0;       // the current page's number
  int64_t NEWPAG = 1;       // the next page's number
  int16_t TRAPLOC = 62;     // page line of the next stop
  int16_t FOOTLOC = 62;     // first line of the bottom margins
  // The page's part of an environment: the line spacing stack, live and in
  // the four save slots (which start as copies of the start values).
  struct Spacing {
    Stack LSVAL{1, 1, 1, 1};
  };
  Spacing spacing_;
  std::array<Spacing, 4> spacing_slots_{};
  Stack PLVAL{66, 66, 66, 66};  // page length
  Stack M1VAL{2, 2, 2, 2};      // top margin through the header line
  Stack M2VAL{2, 2, 2, 2};      // lines between header and text
  Stack M3VAL{2, 2, 2, 2};      // lines between text and footer
  Stack M4VAL{2, 2, 2, 2};      // footer line through the page bottom
  int16_t PAGESTOP = 0;     // pause before each page
  int16_t FFEED = 0;        // end pages with a form feed
  int16_t FFOPT = 0;        // --form-feeds: every page ends with one, whatever FFEED
  int16_t FORMLEN = 0;      // page length last told to the printer by ESC C; 0 none
  int16_t SUPPRESS = 0;     // the page is outside the printed range
  Stack EVVAL{0, 0, 0, 0};  // current environment
  int64_t FIRSTPAGE = 1;    // first page printed (-O)
  int64_t LASTPAGE = NOLASTPAGE;  // last page printed (-O)
};

// ---- fill.cpp
// Cuts trailing blanks, tabs and newlines off s; returns the length before.
int16_t trunc_bl(char* s);
// Whether p begins a tab mark ("^t" or "^T"), which the word reader and the
// argument scans take for a tab.
bool is_tab_mark(const char* p);
// Tabs and tab marks ("^t", "^T") of src become blanks.
void untab(char* src);

// ---- page.cpp
void excurs(tavix::Engine& e, const char* s, int16_t* top, int16_t* bot);
// Pushes back the command line ".name n" (".name" when n is negative).
void pbcmd(tavix::Engine& e, const char* name, int16_t n);

