// view.h -- tavix-view: a virtual line printer that shows the printed page.
//
//   paper.cpp    Paper: the sheet of cells, the print head and the paper
//                motion; every strike of a cell is kept
//   decode.cpp   decode: the byte stream, printer codes included, driven
//                into a Paper; the skipped codes and the faults it meets
//   cp437.cpp    cp437: the printer's standard character table
//   look.cpp     look_of, rows_in_steps: how a cell and a page read, shared
//                by the renderers
//   less.cpp     the overstrike form for pagers
//   html.cpp     the self-contained HTML form
//   pdf.cpp      the PDF form, drawn with cairo (only where cairo was found)
//   main.cpp     the command line
//
// Nothing here shares state with the formatter: the viewer knows only the
// bytes the formatter writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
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

// The printer's own print modes, switched by its codes.
enum Mode : std::uint8_t {
  kEmphasized = 1,
  kDoubleStrike = 2,
  kUnderline = 4,
  kCondensed = 8,
};

struct Strike {
  char32_t ch = U' ';   // a blank strike only leaves the printer's underline
  std::uint8_t modes = 0;
};

struct Cell {
  std::vector<Strike> strikes;  // in the order they were struck
};

using Row = std::map<int, Cell>;  // cells by head position, in dots
struct Page {
  std::map<int, Row> rows;        // rows by paper position, in units
};

struct PaperSize {
  int lines = 66;
  int columns = 80;
  int width_dots() const { return columns * kPicaDots; }
  int length_units() const { return lines * kLineUnits; }
};

// The whole printout, as the renderers get it.
struct Document {
  std::vector<Page> pages;   // at least one, blank if nothing was printed
  PaperSize size;
  int steps = 1;             // rows per line the renderers place rows on
  std::string title;         // the input's name
};

// ---- paper.cpp
// A sheet-fed view of continuous paper: a line feed past the bottom of a
// sheet goes on at the top of the next one, a form feed goes to the top of
// the next sheet.  What the head prints past the right edge goes on at the
// start of the next line, as the printer does.
class Paper {
 public:
  explicit Paper(PaperSize size);

  void carriage_return() { x_ = 0; }
  void line_feed();
  void form_feed();
  void backspace();
  void tab();
  // Prints ch at the head and moves it on; returns false if the line was
  // full and the character went to the next line.
  bool strike(char32_t ch);

  void set_mode(Mode m, bool on);
  void reset();                          // modes off, lines of 1/6 inch
  void set_spacing(int units) { spacing_ = units; }
  int spacing() const { return spacing_; }

  std::size_t sheet() const { return sheet_; }
  int y() const { return y_; }
  bool sheet_printed() const;
  // The printed sheets; trailing sheets that hold nothing are dropped.
  std::vector<Page> take_pages();

 private:
  Page& page();
  int pitch() const { return (modes_ & kCondensed) ? kCondensedDots : kPicaDots; }

  PaperSize size_;
  std::vector<Page> pages_;
  std::size_t sheet_ = 0;
  int x_ = 0;                  // head, in dots from the left edge
  int y_ = 0;                  // paper, in units from the top of the sheet
  int spacing_ = kLineUnits;   // one line feed, in units
  std::uint8_t modes_ = 0;
};

// ---- decode.cpp
struct Note {
  std::size_t offset;   // of the byte the note is about
  std::string text;
};

struct DecodeOptions {
  PaperSize size;
  int steps = 0;        // 0: what the line spacing codes imply
  bool strict = false;  // note every skipped code
};

struct Decoded {
  Document doc;
  std::vector<Note> faults;    // the stream ran off the page
  std::vector<Note> skipped;   // codes skipped (listed under strict only)
  std::size_t skipped_count = 0;
};

Decoded decode(std::span<const unsigned char> bytes, const DecodeOptions& options);

// ---- cp437.cpp
char32_t cp437(unsigned char byte);

// ---- look.cpp
// How a cell reads: the character a reader sees in it and how it was made.
struct Look {
  char32_t ch = U' ';
  bool bold = false;        // struck more than once, emphasized or double-struck
  bool underline = false;   // "_" struck over it, or printed in underline mode
  bool crossout = false;    // "-" struck over another character
  bool condensed = false;
  std::vector<char32_t> over;   // other characters struck over it
};
Look look_of(const Cell& cell);
int cell_width(const Cell& cell);
// The rows of a page placed on a grid of steps per line: row index to row.
std::map<int, Row> rows_in_steps(const Page& page, int steps);
void append_utf8(std::string& out, char32_t ch);

// ---- renderers: one form each, behind one interface
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Writes the whole document; returns false with a reason on failure.
  virtual bool render(const Document& doc, std::ostream& out, std::string& why) = 0;
};

std::unique_ptr<Renderer> make_less_renderer();
std::unique_ptr<Renderer> make_html_renderer();
std::unique_ptr<Renderer> make_pdf_renderer();   // null where built without cairo

}  // namespace tavix::view
