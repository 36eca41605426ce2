// output.h -- output and the printer driver: what the other subsystems may call.
//
//   lineout.cpp  putout, blankb, putline, putlinout, offset: the print line,
//                page offset and line numbers (.nm, .po)
//   printer.cpp  class_, printout, flp, prpass, lbc, retype, initxu, trch,
//                pcont, strikes_of: the passes; the Printer's start
//   motion.cpp   class Paper: padv, fraction, whole, the motion around a
//                print line (start_line_motion ... end_line_motion): the
//                paper's motion
//   stream.cpp   the output stream: its file (output_file), cputc, cwrite:
//                the bytes of the output, gathered in the stream's own buffer
//                and written a full buffer at a time, their count toward the
//                output bound, output_error: the first write that failed
//   strikes.cpp  plain_line, simple_line, line_number: print lines struck in
//                one pass per strike, without the general passes
//   codes.cpp    getcode, value, digit, outstr, getot (.ot), ocode (.ou),
//                getfr (.fr), define_code, define_feeds: source-defined
//                printer codes, released by the Printer's destructor
//   linemap.cpp  open_map, map_printed ...: the line map of --map, the place
//                in the input of every printed line
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "driver/state.h"

namespace tavix {
class Engine;
}

// The output stream of a run (stream.cpp): the file the printer bytes go to
// (standard output, a file named with }name; none under --lint) and the
// bytes gathered for it, written a full buffer at a time; the byte written
// for Ctrl-Z; the first write error; the bytes counted toward the runaway
// bound on output.  The Printer holds it; its destructor closes a file of the
// run's own that is still open (standard output stays).
class OutputStream {
 public:
  explicit OutputStream(tavix::Engine& e);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  FILE* file() const { return fp_; }
  // The file the bytes go to while no other is named: the run's standard
  // output (the engine's start).
  void start(FILE* f) { fp_ = f; }
  void use(FILE* f);
  int close();
  void put(int c);
  void exact(int c);
  void write(const char* s, size_t n);
  void raw(int c);
  void count();
  void check_bound();
  void input_read();
  int error() const { return write_errno_; }
  long sent() const { return sent_; }
  bool failed() const { return fp_ && std::ferror(fp_); }
  void flush();
  // .^z: the byte written for Ctrl-Z.
  void set_czsub(int16_t val);

 private:
  void byte(char c);
  void bytes(const char* s, size_t n);
  bool suppressed() const;

  tavix::Engine& e_;
  FILE* fp_ = nullptr;
  bool owned_ = false;             // fp_ was opened by the run (closed at the end)
  // Bytes sent to the printer (or dropped outside the printed range) since the
  // last count; handed to the runaway count line by line, so that the byte
  // routines only add.
  long written_ = 0;
  // Bytes that reached the output (pages outside the printed range left
  // out): the offset of the next byte in the printer stream, for the line map.
  long sent_ = 0;
  int write_errno_ = 0;            // errno of the first write that failed
  long long output_ = 0;           // bytes counted toward the bound on output
  long long errors_at_input_ = 0;  // error_bytes() when input was last read
  std::unique_ptr<char[]> buf_;    // bytes not yet written
  size_t n_ = 0;
  int16_t CZSUB = 154;             // byte written for Ctrl-Z
};

struct LineMotion;

// What chgenv saves and loads of the print line: the line being made and its
// scan position, and the print modes it carries along (underline, cross-out,
// strikes per character).  Each environment has one; the live one is the
// Printer's own.
struct PrintEnvironment {
  char OUTBUF2[LINESIZE] = {};  // print line
  int16_t BPOS = 0;             // scan position in OUTBUF2
  int16_t UF = 0, XF = 0;       // underline and cross-out modes
  int16_t MCNT = 1;             // strikes per character
};

// The printer: the print line, the passes, the codes, the line map, the
// output stream (lineout.cpp, printer.cpp, strikes.cpp, codes.cpp,
// linemap.cpp, stream.cpp; the engine, driver/engine.h, holds it).  The live
// environment's part is the PrintEnvironment it is made of; chgenv copies
// that part whole to and from its four save slots.
class Printer : private PrintEnvironment {
 public:
  explicit Printer(tavix::Engine& e);
  // Releases every code record of .ot and .fr.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // ---- stream.cpp: the output stream
  // One byte, and n bytes, of formatted output: dropped on a page outside the
  // printed range (-O), the byte 26 written as CZSUB, counted toward the
  // runaway bound on output.
  void cputc(int c) { stream.put(c); }
  void cwrite(const char* s, size_t n) { stream.write(s, n); }
  // A byte as cputc writes it, but a byte 26 arrives as it is: a count in a
  // printer code (the form length of --form-feeds).
  void cputc_exact(int c) { stream.exact(c); }
  // Hands the bytes written since the last call to the runaway bound on
  // output; printout calls it once a line.
  void count_output() { stream.count(); }
  // Ends the run when so much output (bytes written to standard error
  // included) has been made without any input being read that the text can
  // only be running away.
  void check_output_bound() { stream.check_bound(); }
  // Input has been read (or a run begins): the bound counts from here.
  void output_input_read() { stream.input_read(); }
  // The system's error number of the first write to the output that failed
  // (0: none); whether the output stream has an error.
  int output_error() const { return stream.error(); }
  // The offset in the printer stream of the next byte sent to the output.
  long output_offset() const { return stream.sent(); }
  bool output_failed() const { return stream.failed(); }
  // The output file: the run's standard output until use_output_file names
  // another (}name; null under --lint, which writes nothing); null once
  // closed.
  FILE* output_file() const { return stream.file(); }
  // The run's standard output, where the bytes go until a file is named
  // (the engine's start).
  void start_output(FILE* f) { stream.start(f); }
  void use_output_file(FILE* f) { stream.use(f); }
  // Flushes and closes the output; 0 when every byte written to it arrived
  // and the close succeeded, else the system's error number.
  int close_output_file() { return stream.close(); }
  // -F: one form feed, written as it is, whatever page is being printed.
  void form_feed_now() { stream.raw(12); }
  // Hands the bytes gathered so far to the output file: before the pause of
  // -S, so that the page is on paper while the run waits for its key.
  void flush_output() { stream.flush(); }
  // .^z n: the byte written for Ctrl-Z (absolute, 0 to 255; none: 154).
  void set_czsub(int16_t val) { stream.set_czsub(val); }

  // ---- linemap.cpp: the line map of --map
  // --map FILE: opens the map (false, errno set, when it can't be written);
  // close_map closes it and returns the errno of a failed write (0: none).
  bool open_map(const char* name);
  int close_map();
  // The map's name, for its write error.
  const std::string& map_name() const { return map.name; }
  // The first word of the pending line is placed: the line takes the place
  // being read now.
  void map_first_word();
  // putline: the next print line is the text line given, the pending filled
  // line (filled) or a line being read.
  void map_text_line(bool filled) { map.filled = filled; }
  // The print line went into a diversion.
  void map_diverted() { map.filled = false; }
  // A line is printed from the next byte of the stream on: its record.
  void map_printed();

  // ---- the environment's part: the print line and the print modes
  // Saves the live part into slot from unless -1, then loads slot to unless
  // -1 (Filler::chgenv checks the slots).
  void chgenv(int16_t from, int16_t to);
  // The print line and its scan position.
  const char* outbuf2() const { return OUTBUF2; }
  int16_t bpos() const { return BPOS; }
  // Replaces the print line by the n characters at s (cut at LINESIZE - 1):
  // the tab expansion's result.
  void replace_print_line(const char* s, size_t n);
  // An empty print line, scanned from its start.
  void clear_print_line() {
    OUTBUF2[0] = 0;
    BPOS = 0;
  }
  // The unpaddable-space character (printed as a blank) and the translation
  // flag in force: the tops of their stacks.
  int16_t scval() const { return SCVAL[0]; }
  int16_t tfval() const { return TFVAL[0]; }
  // .sc c and .tf c: the command's character pushed on its stack (none: the
  // character before).
  void set_unpaddable_space();
  void set_translation_flag();
  // The character in force, the stack below it left as it is: the glossary
  // marks the flag while it lists the codes.
  void use_unpaddable_space(int16_t c) { SCVAL[0] = c; }
  void use_translation_flag(int16_t c) { TFVAL[0] = c; }
  // The print modes: underline, cross-out, strikes per character.
  int16_t uf() const { return UF; }
  int16_t xf() const { return XF; }
  int16_t mcnt() const { return MCNT; }
  // A title line starts and ends in the plain modes: no underline, no
  // cross-out, one strike.
  void plain_modes() {
    XF = 0;
    UF = 0;
    MCNT = 1;
  }

  // ---- lineout.cpp: the print line OUTBUF2
  // Appends c to the print line.
  void putout(char c);
  // Appends n blanks to the print line, or -n backspace codes when n is
  // negative.
  void blankb(int16_t n);
  // Makes the print line of a text line (indent, text, tabs expanded) and
  // sends it on, numbered.
  void putline(const char* line);
  // Sends the print line to the current diversion, or shifted by the page
  // offset to the printer.
  void putlinout(int numbered);

  // ---- line numbers and the page offset
  // .nm n m s i: numbering on from n (every m-th line, s blanks after the
  // number, the numbers indented by i); no argument: numbering off.  rest is
  // where the scan of the first argument stopped.
  void set_numbering(int16_t val, char sign, const char* rest);
  // .po n: the page offset (0 to 70; none: 0).
  void set_page_offset(int16_t val, char sign);
  int16_t ln() const { return LN; }              // the next line number
  int16_t page_offset() const { return dotO; }

  // ---- printer.cpp: the passes
  // Prints the line in OUTBUF2: moves the paper to it, strikes each of its
  // rows of half-line levels in as many passes as needed (with the line
  // number when numbered), and leaves the paper on its bottom row.
  void printout(int numbered);
  // printout for a print line known to hold blanks and printing characters
  // only (no control function, translation flag or control byte).
  void printout_plain(int numbered);
  // Empties the overstrike and underline rows.
  void initxu();
  // What the passes leave for the next line: the highest position of DBUF in
  // use, the last marked columns of the underline and cross-out rows (-1:
  // none).
  int16_t dpos() const { return DPOS; }
  int16_t ucol() const { return UCOL; }
  int16_t xcol() const { return XCOL; }

  // ---- codes.cpp: the codes defined by the source file
  // Sends the codes of a code record to the printer.
  void outstr(const char* rec);
  void getot();  // .ot
  void ocode();  // .ou
  void getfr();  // .fr
  // What .ot stores: a copy of the code record rec (null: none) as the code
  // of c after the flag (the translation flag or the control-function
  // character in force; any other flag, or c a blank or below, stores
  // nothing).
  void define_code(char flag, char c, const char* rec);
  // Whether .ot can define a code of c after flag: the flag is the
  // translation flag or the control-function character in force, and c
  // prints.
  bool names_code(char flag, char c) const;
  // What .fr stores: n fractional steps per line (held within 1..4) and a
  // copy of rec (null: none) as the code to whole line feeds when n is 1,
  // else as the code to fractional ones.
  void define_feeds(int16_t n, const char* rec);
  // Whether a code is defined for c after the translation flag, and after the
  // control-function character.
  bool has_translation(char c) const {
    return c >= 32 && TPTR[c - 32] != nullptr;
  }
  bool has_control_code(char c) const {
    return c >= 32 && CPTR[c - 32] != nullptr;
  }
  // Fractional steps per line (.fr; 1: whole lines only).
  int16_t frval() const { return FRVAL; }
  // Send the code that switches the printer to fractional line feeds (when
  // .fr defined one, with more than one step a line) and the code back to
  // whole ones (when defined); false, sending nothing, when there is none.
  bool send_fraction_code();
  bool send_whole_code();

 private:
  // ---- lineout.cpp
  void send_line(int numbered, bool plain);
  // ---- printer.cpp
  void print_line(int numbered, bool plain);
  void flp(int16_t row, int final);
  void prpass(int16_t row, int final);
  int retype();
  void trch(char c);
  void pcont(char c);
  void out(int c) { stream.put(c); }
  void headto();
  void mark();
  void cleardbuf();
  void sendcode(char f, char c, char* const* table);
  void finish_line(const LineMotion& m, int16_t bottom, bool numbers);
  bool has_control_byte();
  void unstruck(int16_t top, int16_t bottom);
  // ---- strikes.cpp: print lines struck in one pass per strike
  // Print the line in OUTBUF2 when it is plain (known: it is known to be) or
  // simple, as the passes would, and leave the driver's state as they would;
  // false, having done nothing, for any other line.
  bool plain_line(bool numbers, bool known);
  bool simple_line(bool numbers);
  // The line number of a numbered line, printed after its baseline row.
  void line_number();

  // The line map of --map: for every printed line the place in the input
  // whose text it prints.  A run that ended without closing its map (a
  // fatal end) leaves it to be closed here.
  struct LineMap {
    LineMap() = default;
    ~LineMap() {
      if (file) std::fclose(file);
    }
    LineMap(const LineMap&) = delete;
    LineMap& operator=(const LineMap&) = delete;
    FILE* file = nullptr;     // --map FILE, while open
    std::string name;         // its name, for a write error
    std::string first_word;   // the place of the first word of the pending line
    bool filled = false;      // the next print line is the pending filled line
  };

  tavix::Engine& e_;
  OutputStream stream;  // the output stream of the run
  LineMap map;          // the line map of --map

  // Line numbers and the page offset.
  int16_t dotO = 0;       // page offset
  int16_t NUMBERING = 0;  // line numbering on
  int16_t LN = 0;         // next line number
  int16_t LNMOD = 1;      // number every LNMOD-th line
  int16_t LNST = 1;       // blanks between number and text
  int16_t LNI = 0;        // indent of the numbers

  // The passes over a print line.
  int16_t OCNT = 0;             // current strike of the row
  int16_t CP = 0, PP = 0;       // logical column and print-head column
  char DBUF[LINESIZE] = {};     // characters to strike again
  int16_t DPOS = -1;            // highest used DBUF position
  char UBUF[LINESIZE];          // underline row; blanks
  char XBUF[LINESIZE];          // cross-out row; blanks
  int16_t UCOL = -1, XCOL = -1;  // last used column of UBUF and XBUF
  int16_t FIRST = 0;            // first pass of a strike
  int16_t BLKCNT = 0;           // printable characters left in the row
  // The codes defined by the source file: code records (codes.cpp), owned
  // here and released by the destructor.
  char* TPTR[96] = {};         // translation code records
  char* CPTR[96] = {};         // control-function code records
  int16_t FRVAL = 1;           // fractional steps per line, 1..4
  char* FRSTRING = nullptr;    // code that switches to fractional feeds
  char* WHSTRING = nullptr;    // code that switches back to whole feeds
  int16_t SCVAL[4] = {32, 32, 32, 32};      // unpaddable-space character stack
  int16_t TFVAL[4] = {126, 126, 126, 126};  // translation-flag character stack
  // Every print line through the general passes (TAVIX_GENERAL_PASSES).
  bool general;

  // The environments' save slots of the print line and modes, each starting
  // as the start values.
  std::array<PrintEnvironment, 4> slots{};
};

// A place on the page: whole lines and fractional steps from its top.
struct PaperPlace {
  int16_t line, step;
};
// The motion around one print line: the page's position taken before it, and
// the paper's lead over the line's baseline.
struct LineMotion {
  int16_t savev, savefv;  // the page's position before the line
  int16_t lead;           // the paper's lead over the baseline, in steps
};

// The paper in the printer: where it stands (PLINENO, FPLINENO) and the
// line-feed mode the printer is in (FRQ) (motion.cpp; the engine,
// driver/engine.h, holds it).  It moves down only, and tells the page where
// its motions ended; the page's position is the page's own.
class Paper {
 public:
  explicit Paper(tavix::Engine& e) : e_(e) {}
  Paper(const Paper&) = delete;
  Paper& operator=(const Paper&) = delete;

  int16_t plineno() const { return PLINENO; }
  int16_t fplineno() const { return FPLINENO; }
  bool fractional() const { return FRQ != 0; }

  // Feeds the paper down to the place to; a place above the paper is
  // reported and the paper stays.  Gives where the page's position stands
  // after the motion.
  PaperPlace padv(PaperPlace to);
  // The printer's line-feed mode: fractional feeds (when .fr defined them)
  // and back to whole ones.
  void fraction();
  void whole();
  // A new sheet: the paper at the top of the page.
  void top_of_page();
  // Around one print line: the page's position taken and the lead over the
  // baseline (start_line_motion), the paper moved to the line's top row
  // (move_to_line), fed from row to row (row_feed), the page given its
  // position back with the line's bottom row (end_line_motion).
  LineMotion start_line_motion() const;
  void move_to_line(const LineMotion& m, int16_t g);
  void row_feed();
  void end_line_motion(const LineMotion& m, int16_t bottom);

 private:
  void feeds(int n, int16_t* pos);

  tavix::Engine& e_;
  int16_t PLINENO = 0;   // whole lines the paper has advanced
  int16_t FPLINENO = 0;  // fractional steps the paper has advanced past them
  int16_t FRQ = 0;       // the printer is in fractional mode
};

// The built-in meanings of the letter after the control-function character
// (CFVAL), for every stage that reads output text: the width, the tab
// expansion, the printer passes and the one-pass print lines.  A code defined
// for the letter with .ou (CPTR) replaces the meaning where the printer sends
// it.
enum class CtlFn : uint8_t {
  other,       // no built-in meaning
  mark,        // ( [ {: remember the column in slot 0, 1, 2
  back_to,     // ) ] }: go back to the column of slot 0, 1, 2
  up,          // +: half a line up
  down,        // -: half a line down
  back,        // H h: one column back
  strikes,     // B b D d: bold (strikes times 3) and double strike (times 2)
               // on, or off (divided, at least 1)
  under_on,    // U
  under_off,   // u
  cross_on,    // X
  cross_off,   // x
};
struct CtlLetter {
  CtlFn fn;
  int8_t slot;  // mark and back_to: the column slot
};
constexpr CtlLetter ctl_letter(char y) {
  switch (y) {
    case '(': return {CtlFn::mark, 0};
    case '[': return {CtlFn::mark, 1};
    case '{': return {CtlFn::mark, 2};
    case ')': return {CtlFn::back_to, 0};
    case ']': return {CtlFn::back_to, 1};
    case '}': return {CtlFn::back_to, 2};
    case '+': return {CtlFn::up, 0};
    case '-': return {CtlFn::down, 0};
    case 'H': case 'h': return {CtlFn::back, 0};
    case 'B': case 'b': case 'D': case 'd': return {CtlFn::strikes, 0};
    case 'U': return {CtlFn::under_on, 0};
    case 'u': return {CtlFn::under_off, 0};
    case 'X': return {CtlFn::cross_on, 0};
    case 'x': return {CtlFn::cross_off, 0};
    default: return {CtlFn::other, 0};
  }
}
// The strike count m after the strike letter y (B b D d).
constexpr int16_t struck(int16_t m, char y) {
  switch (y) {
    case 'B': return static_cast<int16_t>(m * 3);
    case 'b': return static_cast<int16_t>(m / 3 < 1 ? 1 : m / 3);
    case 'D': return static_cast<int16_t>(m * 2);
    default: return static_cast<int16_t>(m / 2 < 1 ? 1 : m / 2);
  }
}
// Applies the mode letter y to the modes a print line carries along: the
// strikes per character m, underline u and cross-out x.  False when y is not
// a mode letter, so that each caller decides what its other letters do.
constexpr bool set_mode(char y, int16_t& m, int16_t& u, int16_t& x) {
  switch (ctl_letter(y).fn) {
    case CtlFn::strikes: m = struck(m, y); return true;
    case CtlFn::under_on: u = 1; return true;
    case CtlFn::under_off: u = 0; return true;
    case CtlFn::cross_on: x = 1; return true;
    case CtlFn::cross_off: x = 0; return true;
    default: return false;
  }
}

// ---- lineout.cpp
// Shifts the print line s right by n blanks.
void offset(char* s, int16_t n);

// ---- printer.cpp
// Character class (the system's "class"; renamed since class is a keyword).
int16_t class_(tavix::Engine& e, char c);
int16_t lbc(tavix::Engine& e, int16_t row, const char* s);
// The strikes of a character printed with the strike count mcnt (MCNT): the
// count itself up to 6; past it, where bold or double strike were switched on
// again before being switched off, 6 when double strike is in it, else 3:
// more strikes cannot darken the paper, they only take time and paper.
int16_t strikes_of(int16_t mcnt);


// ---- stream.cpp
// The output stream's buffer: the bytes reach the output file in writes of
// this size.
constexpr size_t OUTPUT_BUFFER = size_t{1} << 16;
// Switches off the C library's buffer of a file the stream writes to (the
// run's standard output, before anything is written to it): the stream
// writes it in full buffers of its own.
void unbuffered_output(FILE* f);

// ---- codes.cpp
int getcode(tavix::Engine& e, char* rec);
int16_t value(int16_t base, const char* word);
int16_t digit(char c);
