// driver.h -- driver and input: what the other subsystems may call.
//
//   state.h / state.cpp  the formatter state register and its start values
//   defaults.cpp         reset_state
//   main.cpp             main: hands the command line to tavix_main
//   entry.cpp            tavix_main, the long options that act on the whole run
//                        (--help, --version, --where, --lint, --form-feeds), the
//                        argument passes, range (-O), gloss (-G); Run: the run's
//                        options and faults, exitm
//   input.cpp            putback, pbstr, ngetc, kgetc: push-back and the keyboard;
//                        weird_character; input_failed:
//                        read errors; set_charset, decode_answer, typed_text:
//                        input read as UTF-8 or code page 437 (--utf8, --cp437)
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
#include <vector>

#include "driver/state.h"
#include "platform/platform.h"
#include "tavix.h"

namespace tavix {
class Engine;
}

// The input: the lines, the push-back store, the source-file stack, the keyboard
// (input.cpp, linereader.cpp, source.cpp, lineloop.cpp; the engine, driver/engine.h, holds it).
class Input {
 public:
  explicit Input(tavix::Engine& e) : e_(e) {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

 private:
  [[maybe_unused]] tavix::Engine& e_;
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
void range(const char* s);  // -O page range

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
  // A character read from the file of level FPTR (line feeds count its lines).
  void where_char(int c);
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
void putback(char c);
void pbstr(const char* s);
// Under --utf8 and --cp437: the character just pushed, on top of the stack,
// is the period of the patch line that ends a continued block (pbstr marks
// such lines itself).  patch_line_next: the next character is such a period,
// so the line that begins with it calls the next block of a chain.  Text can
// spell a patch name too; only these lines are the macro store's own.
void mark_patch_line(const char* period);
bool patch_line_next();
int ngetc(FILE* fp);  // next input character, -1 at end of input
// A file has just been opened at level FPTR: the warning about bytes above
// 127 is given once per file, and the decoder of --utf8 and --cp437 starts.
void file_begun();
// The file or keyboard being read, as the warnings about its lines name it:
// the file's name field, "keyboard" while the keyboard is read.
const char* reading_name();
// For the line reader: copies up to cap characters that ngetc would deliver
// next and that need no rule of their own (ordinary characters, not esc):
// from the push-back stack while it holds any, else from the file when the
// keyboard is off; returns how many.
int plain_run(char* dst, int cap, int esc);
// The top of the push-back stack, wherever its region lies (a .so starts a
// region above the pending text: the places go on upwards).
const char* pushback_top();
// The lowest top the stack has had since pushback_low_reset: what was pushed
// above a place is all read once this has reached that place, and what lies
// below it is being read once this is below.
const char* pushback_low();
void pushback_low_reset();
// Warns about the byte c, which the printer has no use for ("weird character
// value: N", octal), and counts the warning with note_warning.
void weird_character(char c);
// True once a read of an input file or of standard input has failed (each
// failure was reported with "Error on reading <name>: reason"); a failure of
// standard input not yet reported is reported now.
bool input_failed();
// A failed read of standard input not yet reported is reported now
// ("Error on reading <stdin>: reason").
void report_stdin_error();
// Forgets a keyboard line cut in pieces, and reads 7-bit text again
// (reset_state).
void reset_input();
// --utf8 and --cp437: input read from now on (files opened later, the
// keyboard, answers at the prompt) is decoded to printer bytes.
void set_charset(Charset cs);
Charset input_charset();
// Input is read as UTF-8 or code page 437: bytes 128 to 255 are printer
// characters, which no name may hold.
bool beyond_ascii();
// Decodes in place under --utf8 an answer typed at the prompt on the given
// line of standard input, and keeps at most keep of its characters.
void decode_answer(char* answer, long line, size_t keep);
// Printer bytes as the input spelled them: in UTF-8 under --utf8, else as
// they are (a name for the file system or for a message).  At most cap
// bytes into out, the terminator included.
void typed_text(const char* s, char* out, size_t cap);

// ---- linereader.cpp
char* fgets3();             // next line into LINE; null at end of input
// Under --utf8 and --cp437: the line in LINE began at the patch line of a
// continued block, marked in the push-back stack (mark_patch_line).
bool patch_line_read();

// ---- lineloop.cpp
// Argument record filled by process.
struct ArgRec {
  int16_t count;     // arguments after the name, 0..9
  char* words[10];   // word 0 = name; null where there is no word
  char line[256];    // copy of the line, words terminated in place
};
void dolns();
int16_t process(ArgRec* rec);
void skip_blanks();
void ignore();

// ---- source.cpp
void source();
void endso();
// The input being read, as warnings about its end name it: the current
// file's name (as .F gives it), "keyboard input" while the keyboard is read,
// "input" when no file is open any more (the end macro and the last page).
const char* input_name();
