// cairo-rows.cpp -- the drawing library's own lower bound for tavix-view's
// PDF form (bench/run): the least a program can do to set the same printed
// rows as text in a PDF with cairo.
//
//   cairo-rows STREAM.prn OUT.pdf [LINES]
//
// Reads a byte stream made with --form-feeds, cuts it into pages at the form
// feeds and into rows at the line feeds, and sets each row that holds
// anything with one cairo_show_text call, in the viewer's face and size, on
// a page of LINES (default 66) rows of 12 points and 80 columns.  A row
// printed in several passes (carriage returns) is set as what the eye reads:
// each column the first character struck there.  No overstrike, underline,
// raised row or printer code is drawn: this is the floor, not a viewer.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kLinePoints = 12.0;
constexpr double kColumnPoints = 7.2;  // ten characters to the inch
constexpr double kBaseline = 8.5;
constexpr int kColumns = 80;

// The row as read: each column the first character struck in it.
std::string merged(const std::string& line) {
  std::string row;
  std::size_t col = 0;
  for (char c : line) {
    if (c == '\r') {
      col = 0;
      continue;
    }
    if (static_cast<unsigned char>(c) < 32) continue;
    if (col >= row.size()) row.resize(col + 1, ' ');
    if (row[col] == ' ') row[col] = c;
    ++col;
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cairo-rows STREAM.prn OUT.pdf [LINES]\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  const int lines = argc > 3 ? std::atoi(argv[3]) : 66;
  const double width = kColumns * kColumnPoints, height = lines * kLinePoints;
  cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLinePoints);
  std::string line;
  int row = 0;
  bool drawn = false;
  auto end_row = [&] {
    const std::string text = merged(line);
    if (text.find_first_not_of(' ') != std::string::npos) {
      cairo_move_to(cr, 0, row * kLinePoints + kBaseline);
      cairo_show_text(cr, text.c_str());
      drawn = true;
    }
    line.clear();
    ++row;
  };
  int c;
  while ((c = std::getc(in)) != EOF) {
    if (c == '\n') {
      end_row();
    } else if (c == '\f') {
      end_row();
      cairo_show_page(cr);
      row = 0;
      drawn = false;
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) end_row();
  if (drawn) cairo_show_page(cr);
  std::fclose(in);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cairo-rows: %s\n", cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
