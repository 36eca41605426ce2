// driver.h -- driver and input: what the other subsystems may call.
//
//   state.h              the sizes and special values the units share
//   engine.h / engine.cpp the engine: one run and the units of its state
//   main.cpp             main: hands the command line to tavix_main
//   entry.cpp            tavix_main, the long options that act on the whole run
//                        (--help, --version, --where, --lint, --form-feeds), the
//                        argument passes, range (-O), gloss (-G); Run: the run's
//                        options and faults, exitm
//   input.cpp            Input (its members in this file and the three below):
//                        putback, pbstr, ngetc, kgetc: push-back and the keyboard;
//                        the document's file and Input's end, which closes the
//                        files; weird_character; input_failed: read errors;
//                        set_charset, decode_answer, typed_text: input read as
//                        UTF-8 or code page 437 (--utf8, --cp437)
//   runaway.cpp          Run's note_*, runaway: the runaway counts and their bounds
//   linereader.cpp       fgets3, readonly: input lines with escapes expanded
//   lineloop.cpp         dolns, action, inaction, act2, conderr, process,
//                        skip_blanks, ignore (.ig): the line loop and conditionals
//   source.cpp           source (.so), endso, input_name: the source-file stack
//   where.cpp            Run's where_*: the place in the input that messages name
//                        (FILE:LINE); message: the one prelude of messages about
//                        the input
//   lint.cpp             Run's lint_*: the warnings of --lint about likely mistakes
//   library.cpp          tavix::format (src/tavix.h): one run from memory to
//                        memory, for programs that embed the formatter
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "driver/state.h"
#include "platform/platform.h"
#include "tavix.h"

namespace tavix {
class Engine;
}

struct ArgRec;

// Size of the source-file stack: the command line's file and three levels of .so.
constexpr int SOURCELEVELS = 4;

struct FileRec {                 // one level of the source-file stack
  FILE* stream;                  // ifp of this level while a deeper one runs
  char name[NAMESIZE];           // file name of this level
  int16_t lines;                 // INPUTlns of this level, saved
  int16_t size;                  // BBSIZ of this level, saved
  int16_t pending;               // BINP of this level, saved
  char* base;                    // BACKBUF of this level, saved
};

// The input: the push-back store, the keyboard line, the source-file stack
// and the current file, read in that order of preference; the line reader
// and the line loop that read from them (input.cpp, linereader.cpp,
// source.cpp, lineloop.cpp; the engine, driver/engine.h, holds it).  Its
// end closes the files of every source level still open.
class Input {
 public:
  explicit Input(tavix::Engine& e) : e_(e) {}
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- input.cpp
  // Pushes c back into the input: it is read before anything else.
  void putback(char c);
  // Pushes s back so that it is read from its first character on.
  void pbstr(const char* s);
  // Under --utf8 and --cp437: the character just pushed, on top of the stack,
  // is the period of the patch line that ends a continued block (pbstr marks
  // such lines itself).  patch_line_next: the next character is such a period,
  // so the line that begins with it calls the next block of a chain.  Text can
  // spell a patch name too; only these lines are the macro store's own.
  void mark_patch_line(const char* period);
  bool patch_line_next();
  // Takes the character on top of the push-back stack off into *c (a macro
  // body's $ looks at the text pushed after it); false when the region of
  // the current file level holds none.
  bool pop_top(char* c);
  // Characters pushed back in the region of the current file level.
  int16_t binp() const { return BINP; }
  int ngetc();  // next input character, -1 at end of input
  // The file or keyboard being read, as the warnings about its lines name it:
  // the file's name field, "keyboard" while the keyboard is read.
  const char* reading_name() const;
  // The top of the push-back stack, wherever its region lies (a .so starts a
  // region above the pending text: the places go on upwards).
  const char* pushback_top() const { return BACKBUF + BINP; }
  // The lowest top the stack has had since pushback_low_reset: what was pushed
  // above a place is all read once this has reached that place, and what lies
  // below it is being read once this is below.
  const char* pushback_low() const { return low_top; }
  void pushback_low_reset() { low_top = BACKBUF + BINP; }
  // True once a read of an input file or of standard input has failed (each
  // failure was reported with "Error on reading <name>: reason"); a failure of
  // standard input not yet reported is reported now.
  bool input_failed();
  // A failed read of standard input not yet reported is reported now
  // ("Error on reading <stdin>: reason").
  void report_stdin_error();
  // --utf8 and --cp437: input read from now on (files opened later, the
  // keyboard, answers at the prompt) is decoded to printer bytes.
  void set_charset(Charset cs);
  Charset input_charset() const { return charset; }
  // Input is read as UTF-8 or code page 437: bytes 128 to 255 are printer
  // characters, which no name may hold.
  bool beyond_ascii() const { return charset != Charset::Ascii7; }
  // Decodes in place under --utf8 an answer typed at the prompt on the given
  // line of standard input, and keeps at most keep of its characters.
  void decode_answer(char* answer, long line, size_t keep);
  // Printer bytes as the input spelled them: in UTF-8 under --utf8, else as
  // they are (a name for the file system or for a message).  At most cap
  // bytes into out, the terminator included.
  void typed_text(const char* s, char* out, size_t cap) const;

  // The document named on the command line (name, as the messages name it)
  // is read from f, the top level of the source-file stack; false when it
  // could not be opened (f is null).
  bool open_document(const char* name, FILE* f);
  // The document has been read: its file is closed (standard input read as
  // the document "-" stays open).
  void close_document();
  // Keyboard input: read with the prompt letter (keyboard_on) until its end,
  // then the keyboard is off again.
  void keyboard_on(char prompt) { KEYBD = prompt; }
  void keyboard_off() { KEYBD = 0; }
  // The keyboard's prompt letter, 0 while the keyboard is off.
  char keybd() const { return KEYBD; }
  // The current level of the source-file stack, 0 = the command line's file.
  int16_t fptr() const { return FPTR; }
  // Newlines read at this level of the source-file stack (\.c\).
  int16_t inputlns() const { return INPUTlns; }
  // .ic c: the escape character, stacked (no argument pops it); \ by default.
  void set_escape_character();

  // ---- the line being handled (LINE) and the scan position in it (LIN)
  // The scan position: the rest of the line still to handle, null at the end
  // of input.  The commands read their arguments from here.
  const char* lin() const { return LIN; }
  // The whole line as the line reader gave it (the messages quote it).
  const char* line() const { return LINE; }
  // The end of the line's buffer when p lies in it, else null: a scan of
  // the line may read up to there, eight bytes at a time.
  const char* line_limit(const char* p) const;
  // A line to handle, as if the line reader had given it: text (its first
  // 254 characters) into LINE, the scan position at its start.
  void set_line(const char* text);
  // The scan position moves to p, which lies in the line (null: the end of
  // input).
  void scan_to(const char* p);
  // The rest of the line has been handled: the next step reads a new line.
  void consume_line();
  // The line ends at the scan position (what was there is used up).
  void end_line_here();
  // The characters from the scan position up to p (in the line, after it)
  // are dropped: the rest of the line moves up to the scan position.
  void drop_to(const char* p);
  // The characters of the line from from up to to become blanks (the words
  // taken off the line).
  void blank(const char* from, const char* to);
  // Tabs and tab marks of the line from p on become blanks.
  void untab_from(const char* p);
  // Trailing blanks, tabs and newlines are cut off the line; its length
  // from the scan position before the cut (trunc_bl).
  int16_t trim_line();
  // The next word of the line from at (the scan position, or where an
  // argument ended) into word, blanked out of the line (getwrd); 0 when the
  // line holds no more words there.
  int take_word_at(const char* at, char* word);
  // The scan position moves past blanks, tabs, newlines and tab marks (^t).
  void skip_blanks();

  // ---- linereader.cpp
  const char* fgets3();  // next line into LINE; null at end of input
  // Under --utf8 and --cp437: the line in LINE began at the patch line of a
  // continued block, marked in the push-back stack (mark_patch_line).
  bool patch_line_read() const { return patch_read; }

  // ---- lineloop.cpp
  // Runs the input line by line until the last source file is done.
  void dolns();
  // Splits the command line at LIN into rec; the number of arguments.
  int16_t process(ArgRec* rec);
  // .ig xx: drops input lines up to one that begins with .xx.
  void ignore();

  // ---- source.cpp
  void source();  // .so name
  void endso();   // the end of a source file: back to the level of its .so
  // The input being read, as warnings about its end name it: the current
  // file's name (as .F gives it), "keyboard input" while the keyboard is read,
  // "input" when no file is open any more (the end macro and the last page).
  const char* input_name() const;

 private:
  // Where input is being read, a file or the keyboard (its physical line is
  // where.cpp's, where_line): whether the warning about bytes above 127 has
  // been given for it (once, at its first line that holds one), and under
  // --utf8 and --cp437 its decoder, the printer bytes it gave and that are
  // still to be delivered, and what it has warned about (each character
  // without printer byte once, a malformed sequence once).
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
  // The patch lines of continued blocks in the push-back stack, by the place
  // of their period, lowest first.  Under --utf8 and --cp437 text can spell a
  // patch name; only a line that begins at one of these places is the macro
  // store's own.  A place above the top of the stack has been read (or taken
  // off): it is forgotten before anything is pushed there again.  Each patch
  // line holds four places (PATCHLEN), so the stack has room for every one.
  struct PatchMarks {
    const char* at[BACKSIZE / 4 + 1];
    int count = 0;

    // Forgets the places above top.
    void read_down_to(const char* top) {
      while (count > 0 && at[count - 1] > top) count--;
    }
  };
  // What reading an escape gave (linereader.cpp).
  enum class Esc { Pushed, Char, Comment, End };

  // ---- input.cpp
  void popped();
  void high_byte(InputPlace& at, const unsigned char* rest, size_t n, bool whole);
  void decoded(InputPlace& at, const char* name, long line, const DecodedChar& d,
               bool answer = false);
  void read_error(const char* name, int err);
  int kgetc();
  void input_read();
  int source_byte(FILE* fp);
  size_t line_rest(FILE* fp, const unsigned char** rest, bool* whole);
  int raw_next(FILE* fp);
  int next_char(FILE* fp);
  // A file has just been opened at level FPTR: the warning about bytes above
  // 127 is given once per file, and the decoder of --utf8 and --cp437 starts.
  void file_begun();
  // For the line reader: copies up to cap characters that ngetc would deliver
  // next and that need no rule of their own (ordinary characters, not esc):
  // from the push-back stack while it holds any, else from the file when the
  // keyboard is off; returns how many.
  int plain_run(char* dst, int cap, int esc);
  // ---- linereader.cpp
  int readonly(char* name);
  void push_number(int v);
  void expand(char* name);
  void cut_line();
  Esc read_escape(int esc, int* c);
  // ---- lineloop.cpp
  bool at_block_end() const;
  bool at_else() const;
  void skip_white();
  void drop_word();
  bool condition();
  void action();
  void inaction();
  int act2(int flag);
  void conderr(const char* what);
  void block(void (Input::*body)());
  bool callable(const char* name) const;
  bool patch_line(const char* name) const;
  void command_line();
  // ---- source.cpp
  void save_level(FileRec& r) const;
  void restore_level(const FileRec& r);

  // The place in the line of p, which lies in it: the line is Input's to
  // write.
  char* in_line(const char* p) { return LINE + (p - LINE); }

  tavix::Engine& e_;

  // ---- the line
  char LINE[LINESIZE] = {};  // current input line from fgets3
  char* LIN = LINE;          // scan position in LINE; null = end of input

  // ---- the push-back store, the keyboard and the source-file stack
  int16_t ICVAL[4] = {92, 92, 92, 92};  // escape character stack; '\\'
  char BACKBUF0[BACKSIZE] = {};         // push-back storage; zero
  char* BACKBUF = BACKBUF0;             // base of the current push-back region
  int16_t BBSIZ = BACKSIZE;             // size of the current region
  int16_t BINP = 0;                     // characters pushed back in the region
  char KEYBD = 0;                       // keyboard input: 0 off, else the prompt letter
  char KLINE[KLINESIZE] = {};           // current keyboard line
  char* KPTR = KLINE;                   // next unread character of KLINE
  int16_t INPUTlns = 0;                 // newlines read at this file level
  FILE* ifp = nullptr;                  // current input file; none
  FileRec FSTACK[SOURCELEVELS] = {};    // source-file stack
  int16_t FPTR = 0;                     // current source level, 0 = top file

  // ---- input.cpp
  // The lowest top the push-back stack has had since pushback_low_reset: text
  // pushed above a place is still unread while the stack has not gone down to
  // that place since (a trap macro still running, traps.cpp).
  const char* low_top = BACKBUF0;
  // Once a read of an input file or of standard input has failed: the run
  // ends with exit status 1.
  bool read_failed = false;
  // While the keyboard line in KLINE was cut at its 510th character and the
  // rest of the typed line is still to come: no prompt before that rest.
  bool kline_continues = false;
  // How input bytes are read (--utf8, --cp437); Ascii7 until an option says
  // otherwise.
  Charset charset = Charset::Ascii7;
  InputPlace file_level[SOURCELEVELS];  // the file of each level of FSTACK
  InputPlace keyboard;                  // standard input, over the whole run
  PatchMarks patch_marks;
  // ---- linereader.cpp
  // The line in LINE is the patch line of a continued block (under --utf8
  // and --cp437, where text can spell the same bytes).
  bool patch_read = false;
  // ---- lineloop.cpp
  // Conditionals and blocks nest by recursion of action and inaction: how
  // deep they are now.
  int depth = 0;
};

// ---- entry.cpp
// Runs the whole program on the command line in an engine made for the run;
// returns the exit status.
int tavix_main(int argc, char** argv);
// The same in the engine given, made for this run alone, which a program
// that embeds the formatter may ask about the run once it has ended.
int tavix_main(tavix::Engine& engine, int argc, char** argv);
// Thrown by Run::exitm: tavix_main catches it and returns 1, so that the
// fatal exit ends the run, not the process (the library, the fuzz target,
// the playground and the unit tests run many documents in one process).
struct FatalExit {
  int status = 1;
};
// The exit status of a run whose output pipe was closed by its reader (a
// pager quit, `| head`): the run ends at once without a word, as filters
// end, with the status the shell gives a filter ended by the closed pipe.
constexpr int PIPE_CLOSED_STATUS = 141;
void range(tavix::Engine& e, const char* s);  // -O page range

// ---- runaway.cpp: the bounds
// The fuzz target runs runaway documents by the thousand, each to its bound:
// there the bounds on runaway documents (these and the output stream's) are
// a hundredth (the 16-bit ranges stay within reach of documents that count
// without expanding).
#ifdef TAVIX_FUZZ
constexpr long RUNAWAY_DIVISOR = 100;
#else
constexpr long RUNAWAY_DIVISOR = 1;
#endif

// ---- where.cpp: how messages are written
// How messages about the input are written: word for word (plain), each
// with the place "FILE:LINE: " in front (--where), or that and the output
// left out, with the warnings of lint (--lint).
enum class WhereMode { plain, where, lint };
// A place in the input: "file:line" as messages name it.
struct MessagePlace {
  std::string file;
  long line = 0;
  std::string text() const { return file + ":" + std::to_string(line); }
};

// The run: its options and faults, the place messages name, lint, the
// runaway counts (entry.cpp, where.cpp, lint.cpp, runaway.cpp; the engine,
// driver/engine.h, holds it).  Every message about the input and every fatal
// end goes through it.
class Run {
 public:
  explicit Run(tavix::Engine& e) : e_(e) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The long options that act on the whole run wherever they stand (entry.cpp).
  struct RunOptions;

  // ---- entry.cpp
  // The run of tavix_main, up to its end or a fatal condition (exitm); the
  // exit status.
  int run_main(int argc, char** argv);
  // Writes the message verbatim to standard error, flushes the output written
  // so far and ends the run with exit status 1 (throws FatalExit).  Every
  // fatal condition ends here.
  [[noreturn]] void exitm(const char* msg);
  // Ends the run through exitm with "Error on writing <name>" once a write to
  // the output has failed (a full disk, a pipe closed by its reader).
  void check_output();
  // An input file or a .so file could not be opened: the run goes on and its
  // exit status is 1.
  void open_failed();
  // --safe is given: the document comes from elsewhere.  .so reads only below
  // the document's folder and the search path, no output file is written, and
  // nothing is read from standard input for the document's sake.
  bool safe_mode() const { return safe; }
  // --safe refused something the document or the command line asked for; the
  // run goes on and its exit status is 1.
  void safe_refused();

  // ---- runaway.cpp: the runaway counts
  // Counts one escape expansion or macro call; ends the run when text has been
  // expanding into more text for too long without any input being read.
  void note_expansion();
  // Counts one line read by the line reader; ends the run when lines have been
  // read for too long without any input being read.
  void note_line();
  // Counts one page begun or trap sprung; ends the run when pages and traps
  // have gone on for too long without any input being read.
  void note_costly();
  // Counts one file sourced; ends the run when files have been sourced for too
  // long without any line of the command line's files or the keyboard read.
  void note_source();
  // Counts one of them that could not be opened; ends the run when too many
  // were missing.
  void note_missing();
  // Counts one warning about a byte the printer has no use for; ends the run
  // when too many have been written without any input being read.
  void note_warning();
  // Ends the run because a runaway bound was passed: "Runaway document: N what
  // without reading input".
  [[noreturn]] void runaway(long long figure, const char* what);
  // The definitions would hold this many bytes with the one being made; ends
  // the run when that is more than any document holds.
  void note_stored(long long bytes);
  // Input has been read: the counts start again (those of files sourced and
  // not found only when sources_too), and so does the bound on output.
  void runaway_input_read(bool sources_too);

  // ---- lint.cpp: each check says nothing unless --lint is given
  // .sp: words pending in fill mode print after the space.
  void lint_space();
  // A page or diversion trap has sprung (its macro may space with words
  // pending); what it interrupted is in the input below the top of the
  // push-back stack, and the breaks until it is read again end no paragraph.
  void lint_trap_sprung();
  // A break has output the pending line.
  void lint_line_out();
  // Bold, double strike, underline or cross-out still on at the end of where
  // ("paragraph", "document").
  void lint_modes(const char* where);
  // A line read into a definition body.
  void lint_body_line(const char* line);
  // The command word at word (after the control character), not yet run.
  void lint_command_word(const char* word);
  // The name of a macro being defined.
  void lint_macro_name(const char* name);
  // A value (what names it) did not fit in 16 bits and wrapped.
  void lint_wrapped(const char* what);
  // An escape name that nothing defines; it is not asked for under --lint.
  void lint_undefined_name(const char* name);
  // A comment line (".."): ".. asks: NAME ..." names escapes the document
  // means to have asked at the keyboard; they are not told.
  void lint_comment(const char* line);
  // The text of a title line (line) after its third part's delimiter (rest),
  // which the title drops.
  void lint_title_rest(const char* line, const char* rest);
  // A command line (line, from its control character) that is no command:
  // a hint where it is another formatter's habit.
  void lint_foreign_command(const char* line);
  // A trap ("trap", "diversion trap", "input-line trap", "end") sprang and
  // its macro is not defined; told once per name.
  void lint_missing_macro(const char* what, const char* name);
  // A page has begun while the macro of the page trap at line still runs: what
  // it prints goes to the next page; told once per name.
  void lint_trap_next_page(const char* name, int16_t line);
  // A page trap at line lies in the bottom margins and never springs; told once
  // per name.
  void lint_trap_unreached(const char* name, int16_t line);

  // ---- where.cpp: the place messages name, and the messages
  void set_where_mode(WhereMode m) { places.mode = m; }
  bool lint_mode() const { return places.mode == WhereMode::lint; }
  // The place being read now, for a message that is written later about it.
  MessagePlace where_mark() const;
  // A message about the input (a printf format) that names the place at
  // instead of the place being read.
  void message_at(const MessagePlace& at, const char* fmt, ...)
      __attribute__((format(printf, 3, 4)));
  // Messages about the input written so far (lint's exit status).
  long messages_reported() const { return places.reported; }
  // A file has been opened at level FPTR: named as the command line or the .so
  // line names it, opened by path.
  void where_begin(const char* named, const char* path);
  // A character read from the file of the given level of the source-file
  // stack (line feeds count its lines).
  void where_char(int16_t level, int c);
  // The keyboard is being read, at this line of standard input.
  void where_keyboard(long line);
  // A prompt has just been written to the error stream, its line left open.
  // Under --where and --lint the next message about the input ends that line
  // before its place, unless something else was written after the prompt;
  // close_prompt_line ends it where --lint leaves out the progress line that
  // would (the end of keyboard input).
  void prompt_shown();
  void close_prompt_line();
  // The physical line being read: of the keyboard, or of the file of level FPTR.
  long where_line() const;
  // True the first time it is asked for the line being read: the warning about
  // a line longer than 254 characters is given once per physical line.
  bool where_long_line();
  // The path by which the file of level FPTR was opened.
  const char* where_path() const;
  // The path by which the file named on the command line was opened.
  const char* where_top_path() const { return places.files[0].path.c_str(); }
  // Writes a message about the input (a printf format): line feeds that open
  // it, then the message counted (lint's exit status) with its place
  // "FILE:LINE: " in front when places are shown, then the rest.  Every
  // message about the input goes through here.
  void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vmessage(const char* fmt, std::va_list ap);
  // The same for an error: the run's exit status is 1 (the fatal messages, a
  // file that can't be opened or read).
  void error_message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // An error (text, without its line end) that adds detail to its text where
  // places are shown (the folders a .so file was looked for in); without them,
  // and in the record of the message, it is the text alone.
  void error_with_detail(const char* text, const char* detail);
  // More lines of the message just written (an expression echoed with its
  // caret): written as they are, without a place, part of the same message.
  void message_more(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // A message about the command line or the output, which has no place in the
  // input: written as it is, not counted.
  void unplaced_message(bool error, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
  // Keeps a record of every message written from now on in records (null: none
  // kept), for a program that embeds the formatter.
  void collect_messages(std::vector<tavix::Message>* records) { places.records = records; }
  // The place being read, as messages name it: "FILE:LINE" or "keyboard:N"
  // (the line map of --map).
  std::string input_place() const;
  // A warning about a physical line of a file: "<name>: line N: text" as the
  // bytes-above-127 warning has it, or the place and the text when places are
  // shown.
  void line_message(const char* name, long line, const char* what);
  // The same about an answer typed at the prompt, on the given line of the
  // keyboard: "<keyboard>: line N: text", or "keyboard:N: text" when places
  // are shown, whatever file is being read.
  void answer_message(long line, const char* what);

 private:
  // ---- entry.cpp: the run's options and faults
  bool progress() const;
  void report_write_error(int err);
  [[noreturn]] void open_error(const char* name, int err);
  void choose_output(int argc, char** argv);
  void option(const char* arg);
  void input_file(const char* arg);
  void end_of_run();
  void start_view(int argc, char** argv, const RunOptions& run);
  [[noreturn]] void end_for_closed_pipe();

  // What this run has to answer for at its end, besides the close of the output.
  struct RunFaults {
    std::string output = "stdout";  // name of the output, for "Error on writing"
    bool open_failed = false;       // an input or .so file could not be opened
    bool write_reported = false;    // "Error on writing" has been written
    bool refused = false;           // --safe refused an output argument or a .so file
  };
  RunFaults faults;
  // --safe: the run formats a document from elsewhere (safe_mode).
  bool safe = false;
  // Progress messages and the banner are left out by --lint and --quiet.
  bool quiet_run = false;

  // ---- runaway.cpp
  [[noreturn]] void whole_run_bound(long long figure, const char* what);
  void check_run_bounds();
  void bump(long& count, long bound, const char* what);
  // What the document has done since input was last read, each against its
  // bound (runaway.cpp).
  struct RunawayCounts {
    long expansions = 0;
    long lines = 0;
    long costly = 0;
    long sourced = 0;
    long missing = 0;
    long warnings = 0;
  };
  RunawayCounts counts;

  // ---- lint.cpp
  void lint(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void mode_check(bool on, bool& told, const char* what, const char* codes, const char* where);
  // What the checks remember between calls.
  struct LintState {
    bool trap_since_break = false;  // a trap sprang while the pending words waited
    // A trap interrupted the text: its macro, and the .ti that resumes the
    // text, lie in the push-back stack above the place resume_at; the breaks
    // they make end no paragraph.
    bool interrupted = false;
    const char* resume_at = nullptr;
    bool bold_told = false;  // a mode left on has been told, until it is off
    bool double_told = false;
    bool under_told = false;
    bool cross_told = false;
    std::set<std::string> missing;    // trap macros told to be missing
    std::set<std::string> next_page;  // trap macros told to print onto the next page
    std::set<std::string> unreached;  // trap macros told to lie in the bottom margins
    std::set<std::string> asked;      // names a ".. asks:" line means to ask for
    std::string title_told;           // the title line last told (.he parses twice)
  };
  LintState lint_state;

  // ---- where.cpp
  MessagePlace current_place() const;
  std::string where_place() const { return current_place().text(); }
  bool prefixed() const { return places.mode != WhereMode::plain && places.any_read; }
  void record(const char* text, tavix::Message::Level level, const MessagePlace* place);
  void place_message(const char* text, tavix::Message::Level level,
                     const MessagePlace* place = nullptr, const char* shown = nullptr);
  // One file of the source-file stack, as messages name it.
  struct FilePlace {
    std::string named;      // the name as the command line or .so gave it
    std::string path;       // the path it was opened by (.so searches its folder)
    long lfs = 0;           // line feeds read from it
    bool after_lf = false;  // the last character read was a line feed
    // The physical line that its last character read came from.
    long line() const { return after_lf ? lfs : lfs + 1; }
  };
  struct Places {
    FilePlace files[4];          // one per level of the source-file stack
    long keyboard_line = 0;      // line of standard input being typed
    bool keyboard_last = false;  // the keyboard was read after any file
    bool any_read = false;       // some input has begun
    std::string long_line;       // place of the last line told to be too long
    WhereMode mode = WhereMode::plain;
    long reported = 0;  // messages about the input written
    // A prompt (the keyboard's letter, "Please define <name>:") was written
    // and left its line open, the error stream then holding prompt_end bytes.
    bool prompt_open = false;
    long long prompt_end = 0;
    std::vector<tavix::Message>* records = nullptr;  // collect_messages
  };
  Places places;

  tavix::Engine& e_;
};

// ---- input.cpp
// Warns about the byte c, which the printer has no use for ("weird character
// value: N", octal), and counts the warning with note_warning.
void weird_character(tavix::Engine& e, char c);

// ---- lineloop.cpp
// Argument record filled by process.
struct ArgRec {
  int16_t count;     // arguments after the name, 0..9
  char* words[10];   // word 0 = name; null where there is no word
  char line[256];    // copy of the line, words terminated in place
};
