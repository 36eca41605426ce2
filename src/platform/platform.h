// platform.h -- the layer over what this system lacks of the original machine.
// What it holds for a run (the streams, the files, the readers) is the
// run's Platform, one per engine; the routines below without state are free.
//
//   files.cpp    use_files (a FileStore of files in memory), memory_input,
//                open_output (the printer device name), open_input (a document
//                named on the command line), open_stdin_document ("-"),
//                search_source (the folders a .so
//                file is looked for in, and an upper-cased source name matched
//                on a case-sensitive file system)
//   console.cpp  console_in/out/err (the run's standard streams, the
//                process's or MemoryStreams), wait_key (the page pause),
//                read_line and discard_line (standard input lines, read as DOS
//                text), take_stdin_error; count_errors, error_bytes: standard
//                error, its bytes counted; string_stream
//   reader.cpp   read_byte, read_run, peek_line, close_input, take_read_error:
//                input files read as DOS text through a read-ahead buffer of
//                their own; dos_getc, the same rules for any stream
//   bytes.h      tests on eight bytes at a time, for the scans of lines
//   charset.cpp  TextDecoder, printer_byte, utf8_text, printer_text,
//                looks_utf8: input in UTF-8 or code page 437 read as the
//                printer's bytes
//   viewer.cpp   start_viewer, wait_viewer: tavix-view run beside the
//                formatter (--pdf, --html, --png)
//   cp437.h      the printer's character table (code page 437)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The files of a run given in memory.  While a store is in use (use_files),
// every name the formatter opens (input files, .so files, the output file)
// is looked up in it, and the file system is used only where the store says
// so (file_system).
class FileStore {
 public:
  virtual ~FileStore() = default;
  // The bytes of the file called name, or null when the store has none.
  virtual const std::string* find(const std::string& name) = 0;
  // True when the store holds a file in the folder name (a folder, not a file).
  virtual bool is_folder(const std::string& name) = 0;
  // The names of the store's files in folder ("." the current folder),
  // without the folder.
  virtual std::vector<std::string> names_in(const std::string& folder) = 0;
  // An output file of that name, written into the store; null on failure.
  virtual FILE* create(const std::string& name) = 0;
  // What the store lacks is looked for in the file system, and output
  // files are written there.
  virtual bool file_system() const = 0;
};
// A stream that reads the bytes (which must outlive it).
FILE* memory_input(const std::string& bytes);

// Standard streams in memory: input read from a string, output and error
// collected into strings (the error bytes counted as error_bytes counts
// them).  They outlive the run that uses them (Platform::use_streams).
class MemoryStreams {
 public:
  explicit MemoryStreams(const std::string& input);
  ~MemoryStreams();
  MemoryStreams(const MemoryStreams&) = delete;
  MemoryStreams& operator=(const MemoryStreams&) = delete;
  // Flushes the output streams and gives what they hold.
  std::string output();
  std::string errors();
  struct Sink;  // an output stream's bytes (console.cpp)

 private:
  FILE* in_ = nullptr;
  Sink* out_ = nullptr;
  Sink* err_ = nullptr;
  friend class Platform;
};
// An output stream that appends what is written to *bytes (created files of a
// store); it may be closed by fclose at any time, bytes stays the owner's.
FILE* string_stream(std::string* bytes);

// The printer device: the output name "prn" (any case) is written to this file.
constexpr const char* PRINTER_DEVICE = "/dev/lp0";

// The installed data folder, where printer.txt is: the last folder .so looks
// in, named by --help; the build passes the folder under the install prefix.
#ifndef TAVIX_DATADIR
#define TAVIX_DATADIR "/usr/local/share/tavix"
#endif

// Input files as DOS text: carriage returns are dropped and a byte 26 is the
// end of the file, for this and every later read (nothing after it is read).
// Files opened by open_input and search_source are read ahead in large pieces;
// any other stream is read with getc under the same rules.
// getc of fp as DOS text, for streams without a read-ahead buffer: carriage
// returns are dropped and a byte 26 is the end, put back so that the end stays
// the end for every later read, whoever reads.  EOF at the end; after a failed
// read (its error number is stored in *error) the stream is at its end.
int dos_getc(FILE* fp, int* error);

// Results of read_line.
constexpr int LINE_EOF = 0;       // end of standard input, nothing read
constexpr int LINE_WHOLE = 1;     // a whole line (its newline not stored)
constexpr int LINE_PARTIAL = 2;   // cap-1 characters stored, the line goes on

// The error "number" of an input that gave NULRUN NUL bytes in a row: no
// text does, and a device or a file of nothing but NUL bytes (/dev/zero, a
// sparse file) would otherwise be read for ever, no line ever ending.  Its
// reading ends there, as at a failed read.
constexpr int NOT_TEXT = -2;
constexpr long NULRUN = 1000000;

// How input bytes are read: as 7-bit characters (the high bit dropped), as
// UTF-8 (--utf8) or as code page 437 (--cp437).  With either of the last two
// every byte the decoder gives is the printer's byte of one character.
enum class Charset : uint8_t { Ascii7, Utf8, Cp437 };

// What one input byte gave: up to two printer bytes, in order (a malformed
// sequence's "?" and the byte that broke it, read afresh), and whether a
// character without printer byte or a malformed sequence became a "?".
struct DecodedChar {
  // Room for the formatter to mark a "?" it stands in for (input.cpp).
  unsigned char bytes[10] = {};
  int count = 0;
  char32_t missing = 0;    // the character printed as "?", or 0
  bool malformed = false;  // a malformed UTF-8 sequence printed as "?"
};

// Decodes the bytes of one input (a file, the keyboard) in order.  Under
// Cp437 (and Ascii7) every byte is its own character; under Utf8 a sequence
// becomes the code page 437 byte of its character, a byte-order mark at the
// start of the input is dropped, and a character that code page 437 lacks
// or a malformed sequence becomes "?".
class TextDecoder {
 public:
  void start(Charset cs);  // a new input begins
  DecodedChar feed(unsigned char b);
  DecodedChar finish();        // the input ended: a cut-off sequence is malformed
  bool inside() const { return need_ > 0; }
  // ASCII characters were read past the decoder, between sequences: a
  // byte-order mark after them is no longer the first character.
  void passed() { first_ = false; }

 private:
  void broken(DecodedChar& d);
  void character(char32_t c, DecodedChar& d);
  Charset cs_ = Charset::Ascii7;
  char32_t code_ = 0;        // bits of the character read so far
  int need_ = 0;             // bytes still to come in the sequence
  unsigned char lo_ = 0x80;  // range of the next byte of the sequence
  unsigned char hi_ = 0xBF;
  bool first_ = true;        // nothing decoded yet: a byte-order mark is dropped
};

// The printer byte of a character: itself below 128, its code page 437 byte
// from 128 on; 0 when code page 437 has no such character.
unsigned char printer_byte(char32_t c);
// Printer bytes as UTF-8 (the name of a file sourced under --utf8, for the
// file system), and UTF-8 as printer bytes ("?" for what the code page
// lacks; a file name for the text of .F).  Each writes at most cap bytes
// into out, the terminator included, cutting only between characters.
void utf8_text(const char* s, char* out, size_t cap);
void printer_text(const char* s, char* out, size_t cap);
// n bytes of a line hold a byte above 127 and are valid UTF-8.  whole: the
// bytes end where the line ends, so a sequence cut off there is malformed;
// otherwise more of the line may follow.
bool looks_utf8(const unsigned char* s, size_t n, bool whole);

// The platform's part of one run: its standard streams (the process's or
// those in memory) with standard error counted, the files given in memory,
// the read-ahead of the input files, what standard input has given, the
// viewer started beside the formatter.  The engine holds one (platform, in
// driver/engine.h); two engines, one after the other or at once on two
// threads, each read and write through their own.
class Platform {
 public:
  // The run's standard streams and files in memory, when it has them.
  explicit Platform(MemoryStreams* streams = nullptr, FileStore* files = nullptr)
      : memory(streams), store(files) {}
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // ---- console.cpp: the standard streams, standard input as the console
  // The run's standard streams: the process's own, or those in memory that
  // use_streams gave (a program that embeds the formatter, src/tavix.h).  The
  // formatter reads and writes its standard streams through these only.
  FILE* console_in() const;
  FILE* console_out() const;
  FILE* console_err() const;
  // The standard streams of the run from now on (they outlive the run); null:
  // the process's own.
  void use_streams(MemoryStreams* streams) { memory = streams; }
  // The page pause: flushes standard error, then waits for one key.  On a
  // terminal the key is read from /dev/tty without echo and without waiting for
  // a line end; otherwise one byte of standard input is read.  At the end of
  // standard input it returns at once.  Writes nothing.
  void wait_key();
  // Flushes standard error, then reads one line of standard input into buf as
  // DOS text: carriage returns are dropped and a byte 26 is the end of input,
  // for this and every later call; NUL bytes are dropped, so that they can't cut
  // the line short (NULRUN of them in a row end the input, NOT_TEXT given by
  // take_stdin_error).  At most cap-1 characters are stored and the rest of a
  // longer line stays unread (LINE_PARTIAL).  A last line without a newline
  // counts as whole.  buf is always terminated.
  int read_line(char* buf, size_t cap);
  // The system's error number of a failed read of standard input by the
  // readers above, 0 when there was none; given once, like take_read_error.
  int take_stdin_error();
  // Before any file is opened: when the program was started with standard
  // input closed, a descriptor is put in its place, once per process (so that
  // no file opened later is read as standard input), and every read of
  // standard input fails as a read of a closed one does ("Bad file
  // descriptor").
  void guard_closed_stdin();
  // Makes the run's standard error a stream that writes through the
  // process's and counts the bytes it writes (once per run; later calls do
  // nothing; standard error in memory counts its bytes itself).
  void count_errors();
  // Bytes written to the run's standard error since count_errors (those still
  // in its buffer not yet counted).
  long long error_bytes() const;
  // Reads and drops the rest of the current standard input line.
  void discard_line();
  // Newlines read from standard input in this run, by every reader above.
  long stdin_lines() const { return newlines; }

  // ---- files.cpp: the files of the run
  // The store the opening routines below use; null: the file system alone.
  void use_files(FileStore* s) { store = s; }
  // Opens the output named on the command line for writing in binary mode
  // (created or truncated); the name "prn", in any case, opens PRINTER_DEVICE,
  // which must exist (it is never created).  Null on failure.
  FILE* open_output(const char* name);
  // Opens a document named on the command line for reading; null when it can't
  // be opened or names a directory.
  FILE* open_input(const char* name);
  // Standard input as a document (the argument "-"), read as open_input's files
  // are; closing it leaves standard input itself open.  Standard input in
  // memory (use_streams) is given itself, which is not to be closed.  Null on
  // failure.
  FILE* open_stdin_document();
  // Finds a source file and opens it for reading.  In a folder (the current
  // directory first) it is the upper-cased name if such a file exists, else the
  // name as written, else a file of the name's folder whose name matches the
  // last part of the name without regard to case (the first such name in byte
  // order, so the choice does not depend on the folder's order).  After the
  // current directory, for a name that is not absolute, it is looked for in the
  // folder of holder (the path of the file that holds the .so; empty for none),
  // in each folder of the environment variable TAVIX_PATH (colon-separated) and
  // in the installed data folder; there only a plain file is read.  The first
  // file found wins; *opened gets the path it was opened by.  Null when none
  // opens.  searched (may be null) gets the folders looked in, in order: "."
  // for the current one ("/" for an absolute name), the others ending in '/'.
  // With document (--safe: the path of the document being formatted) only a
  // file that really lies below the document's folder or a folder of the
  // search path is read, and never by an absolute name; *refused tells
  // whether a file was passed over for that.
  FILE* search_source(const char* upper, const char* written, const char* holder,
                      std::string* opened, std::vector<std::string>* searched = nullptr,
                      const char* document = nullptr, bool* refused = nullptr);

  // ---- reader.cpp: input files as DOS text (see DOS text above)
  // Next byte (0..255) of fp, -1 at its end.
  int read_byte(FILE* fp);
  // Copies into dst, up to cap of them, the ordinary characters that follow in
  // fp's read-ahead buffer: blanks, tabs and the printing characters 33 to 126
  // other than esc.  Stops before any other byte (newline, carriage return,
  // other control bytes, 127 and above, esc) and where the buffered bytes end;
  // returns how many were copied (0 for a stream without read-ahead).
  int read_run(FILE* fp, char* dst, int cap, int esc);
  // The bytes of fp's read-ahead buffer from the next unread one up to the end
  // of the line (its newline or a byte 26 not included), without reading them:
  // *p points at them; *whole is false when the buffered bytes end first.
  // Returns how many (0 for a stream without read-ahead).
  size_t peek_line(FILE* fp, const unsigned char** p, bool* whole);
  // The system's error number of a failed read of fp, 0 when there was none.  A
  // failed read ends the file as its end would; the error is given once, and
  // the next call gives 0.
  int take_read_error(FILE* fp);
  // For tests: the nth read of an input file's read-ahead from now on (1: the
  // next one) fails with the error number err; 0 plans no failure.
  void inject_read_fault(long nth, int err);
  // Closes an input file, with its read-ahead.
  void close_input(FILE* fp);
  // Gives fp a read-ahead buffer (open_input and search_source do).
  void attach_reader(FILE* fp);

  // ---- viewer.cpp
  // Starts tavix-view (beside the running program, else the first on PATH)
  // with the arguments args after its name, reading its standard input from
  // the stream returned, which the caller writes the formatted stream to and
  // closes.  Null, with *error saying why, when it can't be started.
  FILE* start_viewer(const std::vector<std::string>& args, std::string* error);
  // Waits for the viewer start_viewer started (its stream closed first) and
  // gives its exit status, 128 + N when signal N ended it; -1 when none runs.
  int wait_viewer();

 private:
  // ---- console.cpp
  int stdin_getc();
  long newlines = 0;   // newlines read from standard input
  int read_error = 0;  // errno of a failed read of standard input, until taken
  // The standard streams in memory that use_streams gave; null: the process's.
  MemoryStreams* memory = nullptr;
  // Standard error made to count its bytes (count_errors), and the bytes
  // written through it.
  FILE* counted_stderr = nullptr;
  long long errors_written = 0;
  // Standard input was closed when the program started (guard_closed_stdin).
  bool stdin_closed = false;
  long long process_error_bytes() const;

  // ---- files.cpp
  struct SafeSearch;
  bool file_system() const;
  bool is_directory(const std::string& name) const;
  bool is_regular_file(const std::string& name) const;
  FILE* open_plain(const std::string& name);
  FILE* open_file(const std::string& name);
  bool allowed(const std::string& path, const SafeSearch& safe) const;
  FILE* open_searched(const std::string& name, SafeSearch* safe);
  FILE* open_source_in(const std::string& dir, const char* upper, const char* written,
                       std::string* opened, SafeSearch* safe);
  // The files given in memory (use_files); null: the file system alone.
  FileStore* store = nullptr;

  // ---- reader.cpp
  // One input file's read-ahead.
  struct InFile {
    FILE* fp = nullptr;  // the stream; null = the slot is free
    unsigned char* buf = nullptr;
    size_t pos = 0;      // next unread byte in buf
    size_t end = 0;      // bytes held in buf
    bool ended = false;  // the file gave its end (or an error): no more reads
    int error = 0;       // errno of a failed read, until it is taken
  };
  InFile* find(FILE* fp);
  bool refill(InFile& f);
  long read_file(FILE* fp, void* buf, size_t n);
  // More files are open at once only through deeper .so nesting than the
  // formatter allows; a file that finds no slot is read with getc.
  static constexpr int SLOTS = 8;
  InFile slots[SLOTS];
  InFile* last = nullptr;  // the slot found last
  long fault_in = 0;       // reads until the planned failure; 0 = none planned
  int fault_errno = 0;
  int other_error = 0;  // errno of the last failed getc of a stream without read-ahead

  // ---- viewer.cpp
  long viewer_pid = -1;  // the viewer started by this run, until it is waited for
};
