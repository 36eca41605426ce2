// view.h -- tavix-view: a virtual line printer that shows the printed page.
//
//   paper.cpp    Paper: the sheet being printed, the print head and the
//                paper motion; each finished sheet is handed on at once
//   sheet.cpp    settle: a finished sheet's rows and cells put in order,
//                repeated strikes counted, rows placed on the grid of steps
//   decode.cpp   Decoder: the byte stream, read piece by piece, printer
//                codes included, driven into a Paper; the notes it makes
//   cp437.cpp    cp437: the printer's standard character table
//   look.cpp     look_of, cell_width, append_utf8, valid_utf8: how a cell
//                reads and the UTF-8 it is written in, shared by the renderers
//   output.cpp   Output: a buffered file that keeps the first write error
//   less.cpp     the overstrike form for pagers
//   html.cpp     the self-contained HTML form
//   srcmap.cpp   SourceMap: the formatter's line map (tavix --map), read
//                along the sheets for the HTML form's data-src
//   pdf.cpp      the PDF and PNG forms, drawn with cairo (only where cairo
//                was found)
//   main.cpp     the command line
//
// Nothing here shares state with the formatter: the viewer knows only the
// bytes the formatter writes.  Nothing holds more than the sheet being
// printed: memory stays the same however long the stream.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavix::view {

// Paper geometry.  Across, the head moves in dots of 1/120 inch; down, the
// paper moves in units of 1/216 inch, the finest line spacing of the codes.
inline constexpr int kDotsPerInch = 120;
inline constexpr int kPicaDots = 12;       // 10 characters per inch
inline constexpr int kCondensedDots = 7;   // about 17 characters per inch
inline constexpr int kUnitsPerInch = 216;
inline constexpr int kLineUnits = 36;      // 6 lines per inch
inline constexpr int kTabColumns = 8;      // the printer's tab stops at power-on
inline constexpr int kMaxLines = 10000;    // the longest sheet the viewer makes
// Before the stream's first form feed, how far a sheet may run past its
// bottom while the viewer waits to learn whether the stream ends its pages
// with form feeds (its pages then being longer than the sheet).
inline constexpr int kWaitLines = 1000;

// The printer's own print modes, switched by its codes.
enum Mode : std::uint8_t {
  kEmphasized = 1,
  kDoubleStrike = 2,
  kUnderline = 4,
  kCondensed = 8,
};

// One strike of the head, or the same strike repeated `count` times.
struct Strike {
  char32_t ch = U' ';        // a blank strike only leaves the printer's underline
  std::uint16_t x = 0;       // head position, in dots
  std::uint8_t modes = 0;
  std::uint8_t count = 1;    // at most kMaxCount: more cannot add ink
};
inline constexpr int kMaxCount = 255;
// The different strikes one cell keeps; a cell struck with more different
// characters is a blot already.
inline constexpr std::size_t kMaxCellStrikes = 16;

// The strikes of one row.  While the sheet is printed they are in the order
// struck; a settled row has them by position, those of one cell in the order
// struck, the same strike repeated counted once (sheet.cpp).
inline constexpr std::size_t kNoOffset = SIZE_MAX;
struct Row {
  int y = 0;       // paper position, in units from the top of the sheet
  std::size_t first = kNoOffset;   // offset in the stream of its first strike
  int grid = 0;    // settled: the row of the grid of steps it is placed on
  std::size_t kept = 0;   // printing: strikes left by the last settle_row
  std::vector<Strike> strikes;
};

// A sheet of paper.  Settled (as the renderers get it): rows by grid row,
// rows that meet on the grid merged.
struct Page {
  std::size_t number = 1;   // from 1
  int length = 66 * kLineUnits;   // paper length, in units
  int columns = 80;
  int steps = 1;            // grid rows per line that rows are placed on
  std::vector<Row> rows;
  int width_dots() const { return columns * kPicaDots; }
};

struct PaperSize {
  int lines = 66;
  int columns = 80;
  int width_dots() const { return columns * kPicaDots; }
  int length_units() const { return lines * kLineUnits; }
};

// ---- sheet.cpp
// Puts a printed sheet's rows and cells in order (see Row and Page).
void settle(Page& page, int steps);
// Orders one row's strikes by position and counts repeated strikes; the
// printer calls it on rows that grow long, so that memory stays bounded.
void settle_row(Row& row);

// ---- paper.cpp
// Where finished sheets go; false stops the run (an output failed).
using SheetSink = std::function<bool(Page&)>;

// Continuous paper cut into sheets.  A line feed past the bottom of a sheet
// goes on at the top of the next one, unless the stream may end its pages
// with form feeds: then the sheet runs on until the form feed, and is as long
// as the page.  What the head prints past the right edge goes on at the start
// of the next line, as the printer does.
class Paper {
 public:
  Paper(PaperSize size, int steps, SheetSink sink);

  void carriage_return() { x_ = 0; }
  void feed(int units);           // forward: a line feed, ESC J
  void reverse_feed(int units);   // ESC j; never above the top of the sheet
  void line_feed() { feed(spacing_); }
  void form_feed();
  void set_form_length(int units);   // ESC C
  void backspace();
  void tab();
  // Prints ch at the head and moves it on; returns false if the line was
  // full and the character went to the next line.
  bool strike(char32_t ch);
  // Prints the plain characters (32 to 126) at the start of text that fit on
  // the line; returns how many.
  std::size_t strike_run(std::span<const unsigned char> text);

  void set_mode(Mode m, bool on);
  void reset();                          // modes off, lines of 1/6 inch
  // The offset in the stream of what is printed next (a row's first).
  void at(std::size_t offset) { offset_ = offset; }
  void set_spacing(int units) { spacing_ = units; }
  int spacing() const { return spacing_; }

  std::size_t sheet() const { return sheet_; }   // of the sheet being printed, from 0
  int y() const { return y_; }
  bool sheet_printed() const { return !page_.rows.empty(); }
  bool form_length_set() const { return form_length_set_; }
  int length() const { return length_; }
  bool stopped() const { return stopped_; }
  // Hands on the last sheet (one blank sheet where nothing was printed).
  void finish();

 private:
  enum class FormFeeds : std::uint8_t { unknown, yes, no };
  Row& row();
  int pitch() const { return (modes_ & kCondensed) ? kCondensedDots : kPicaDots; }
  int steps() const;
  void note_feed(int units);
  void hand_on(Page& page, int length);   // a finished sheet, blank ones held back
  void cut(int units);                    // the top of the sheet becomes a sheet
  void fit_to_length();                   // cuts while the paper is past the bottom

  PaperSize size_;
  int fixed_steps_;          // 0: what the feeds imply
  SheetSink sink_;
  Page page_;                // the sheet being printed
  std::vector<Row> spare_;   // rows of earlier sheets, kept for their memory
  std::vector<int> row_at_;  // row index + 1 by paper position; 0: none
  int current_ = -1;         // row the head prints on; -1: look it up
  std::size_t sheet_ = 0;
  // Blank sheets not yet handed on: runs of (length, count).
  std::vector<std::pair<int, std::size_t>> blank_held_;
  std::size_t blank_count_ = 0;
  bool handed_ = false;          // any sheet handed on
  bool stopped_ = false;
  int length_;                   // sheet length, in units
  bool form_length_set_ = false;
  FormFeeds form_feeds_ = FormFeeds::unknown;
  int feed_gcd_ = kLineUnits;    // of the feeds so far
  int x_ = 0;                    // head, in dots from the left edge
  int y_ = 0;                    // paper, in units from the top of the sheet
  int spacing_ = kLineUnits;     // one line feed, in units
  std::uint8_t modes_ = 0;
  std::size_t offset_ = 0;       // of the bytes printed next
};

// ---- decode.cpp
struct Note {
  std::size_t offset;   // of the byte the note is about
  std::string text;
  bool fault;           // the stream ran off the page; else a code skipped
};
using NoteSink = std::function<void(const Note&)>;

struct DecodeOptions {
  PaperSize size;
  int steps = 0;        // 0: what the line spacing codes imply
  bool strict = false;  // note every skipped code
};

struct DecodeSummary {
  std::size_t faults = 0;
  std::size_t skipped = 0;
};

// Decodes the stream piece by piece: feed() the bytes as they come, finish()
// at the end of the stream.  Sheets go to `sheets` as they are finished.
class Decoder {
 public:
  Decoder(const DecodeOptions& options, SheetSink sheets, NoteSink notes);
  void feed(std::span<const unsigned char> bytes);
  DecodeSummary finish();
  bool stopped() const { return paper_.stopped(); }

 private:
  void consume(std::span<const unsigned char> bytes, bool at_end);
  std::size_t step(std::span<const unsigned char> rest, bool at_end);
  void control(unsigned char b);
  void moved(std::size_t before);   // notes a feed that went on to a new sheet
  std::size_t escape(std::span<const unsigned char> rest, bool at_end);
  void print(char32_t ch);
  void skip(std::string what);
  void fault(std::size_t offset, std::string what);

  DecodeOptions options_;
  NoteSink notes_;
  Paper paper_;
  DecodeSummary summary_;
  std::vector<unsigned char> held_;   // the start of a sequence cut by a piece's end
  std::size_t offset_ = 0;            // of the byte being decoded
  bool line_ran_off_ = false;         // this line already ran off the right edge
  bool wrapped_ = false;              // a line feed went on to a new sheet ...
  std::size_t wrap_at_ = 0;           // ... at this offset,
  std::size_t wrapped_sheet_ = 0;     // ... from this sheet
};

// The whole stream at once (the tests and the fuzz target).
struct Decoded {
  std::vector<Page> pages;
  std::vector<Note> notes;
  DecodeSummary summary;
};
Decoded decode(std::span<const unsigned char> bytes, const DecodeOptions& options);

// ---- cp437.cpp
char32_t cp437(unsigned char byte);

// ---- look.cpp
// The cells of a settled row: runs of strikes at one position.
struct Cell {
  std::span<const Strike> strikes;
  int x() const { return strikes.front().x; }
};
template <class F>
void for_each_cell(const Row& row, F&& f) {
  const auto& s = row.strikes;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    while (j < s.size() && s[j].x == s[i].x) ++j;
    f(Cell{std::span<const Strike>(s.data() + i, j - i)});
    i = j;
  }
}

// How a cell reads: the character a reader sees in it and how it was made.
struct Look {
  char32_t ch = U' ';
  bool bold = false;        // struck more than once, emphasized or double-struck
  bool underline = false;   // "_" struck over it, or printed in underline mode
  bool crossout = false;    // "-" struck over another character
  bool condensed = false;
  std::uint8_t overs = 0;   // other characters struck over it: over[0, overs)
  char32_t over[kMaxCellStrikes];
};
Look look_of(const Cell& cell);
int cell_width(const Cell& cell);
void append_utf8_long(std::string& out, char32_t ch);
inline void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80)
    out += static_cast<char>(ch);
  else
    append_utf8_long(out, ch);
}
// The name as UTF-8 text: bytes that are not valid UTF-8 become U+FFFD.
std::string valid_utf8(std::string_view name);

// ---- output.cpp
// A buffered output file, or a string (the tests).  The first failing write
// is kept with its errno; nothing is written after it.
class Output {
 public:
  Output(int fd, std::string name);
  explicit Output(std::string* into);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view s) {
    if (buf_.size() + s.size() > kBuffer) drain();
    buf_.append(s);
  }
  void put(char c) {
    if (buf_.size() >= kBuffer) drain();
    buf_ += c;
  }
  bool flush();               // false after any failure
  bool close();               // flushes and closes a file the Output opened
  bool failed() const { return error_ != 0; }
  // The reader of the pipe written to has gone: the run ends quietly.
  bool reader_gone() const { return error_ == EPIPE; }
  std::string why() const;    // "write error on NAME: reason"
  const std::string& name() const { return name_; }
  void adopt_fd() { owns_fd_ = true; }

 private:
  static constexpr std::size_t kBuffer = 1 << 16;
  void drain();
  int fd_ = -1;
  bool owns_fd_ = false;
  std::string* into_ = nullptr;
  std::string name_;
  std::string buf_;
  int error_ = 0;
};

// ---- renderers: one form each, behind one interface
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void begin(const std::string& title) = 0;   // the input's name
  virtual void page(const Page& page) = 0;
  virtual void end() = 0;
  // Empty while all is well; else what failed ("write error on ...").
  virtual std::string failure() const = 0;
};

// The paper a PDF or PNG page is drawn on.
enum class PaperKind : std::uint8_t { fit, a4, letter };
struct DrawOptions {
  PaperKind paper = PaperKind::fit;
  int dpi = 100;   // PNG only
};

std::unique_ptr<Renderer> make_less_renderer(Output& out);
// The formatter's line map, read along the sheets: each record a line
// "OFFSET FILE:LINE", the offset of a printed line's first byte and the
// place in the input it prints; only the records a sheet can reach are held.
class SourceMap {
 public:
  explicit SourceMap(std::FILE* file);   // closed with the map
  ~SourceMap();
  SourceMap(const SourceMap&) = delete;
  SourceMap& operator=(const SourceMap&) = delete;
  // Reads the records up to the last byte of the sheet's rows and forgets
  // those before its first; the sheets come in the order of the stream.
  void reach(const Page& page);
  // The place of the printed line that the byte at offset belongs to; null
  // before the first record.
  const std::string* place(std::size_t offset) const;

 private:
  struct Record {
    std::size_t offset;
    std::string place;
  };
  bool read_next();
  std::FILE* file_;
  std::deque<Record> window_;
  std::optional<Record> next_;
};

// With a map, every row printed from a line of the input carries its place
// as data-src="FILE:LINE".
std::unique_ptr<Renderer> make_html_renderer(Output& out, SourceMap* map = nullptr);
// Null where built without cairo.
std::unique_ptr<Renderer> make_pdf_renderer(Output& out, const DrawOptions& options);
// One PNG file per page: PREFIX-1.png, PREFIX-2.png, ...
std::unique_ptr<Renderer> make_png_renderer(std::string prefix, const DrawOptions& options);
// png.cpp: writes a drawn picture (pixels 0x00RRGGBB, 32 bits each, rows of
// stride bytes) to out as PNG, 8-bit grey unless a pixel has colour; false
// when it could not be written.
bool write_png(const unsigned char* data, int width, int height, int stride, Output& out);
bool have_cairo();
// Whether a page fits on the paper asked for (always on fit).
bool fits_paper(const Page& page, PaperKind paper);

}  // namespace tavix::view
