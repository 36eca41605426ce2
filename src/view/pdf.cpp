// pdf.cpp -- the PDF and PNG forms: each page drawn with cairo in a free
// monospaced font.  The character a reader reads in each cell is set as
// text, one run per row and face, so it can be selected and searched; every
// further strike is set as text too, a little off the first as a ribbon
// strikes, so that struck bold looks struck, but carries no reading text, so
// that a search finds each word once.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "view/view.h"

namespace tavix::view {
namespace {

constexpr double kPointsPerDot = 72.0 / kDotsPerInch;
constexpr double kLinePoints = 12.0;
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
// The printer's usual left margin on a cut sheet, and the cut sheets.
constexpr double kSheetMargin = 18.0;   // 1/4 inch
constexpr double kA4Width = 595.276, kA4Height = 841.890;
constexpr double kLetterWidth = 612.0, kLetterHeight = 792.0;

struct Extent {
  double width, height;   // of the PDF page, in points
  double left;            // of the form on it
};

Extent extent(const Page& page, PaperKind paper) {
  switch (paper) {
    case PaperKind::a4: return {kA4Width, kA4Height, kSheetMargin};
    case PaperKind::letter: return {kLetterWidth, kLetterHeight, kSheetMargin};
    case PaperKind::fit: break;
  }
  return {page.width_dots() * kPointsPerDot, page.length * kPointsPerUnit, 0};
}

}  // namespace

bool fits_paper(const Page& page, PaperKind paper) {
  if (paper == PaperKind::fit) return true;
  const Extent e = extent(page, paper);
  return e.left + page.width_dots() * kPointsPerDot <= e.width + 0.5 &&
         page.length * kPointsPerUnit <= e.height + 0.5;
}

}  // namespace tavix::view

#if TAVIX_VIEW_HAVE_CAIRO

#include <cairo-pdf.h>
#include <cairo.h>

#include <unordered_map>

namespace tavix::view {
namespace {

// A 9-pin head prints capitals 7 dots of 1/72 inch high with 2 more for
// descenders: the face is set that short, and as wide as the printer's pitch.
constexpr double kFaceHeight = 10.5;
constexpr double kBaseline = 8.5;        // from the top of a row
constexpr double kRestrike = 0.35;       // how far each further strike lands off
constexpr double kEmphasizedShift = 0.3; // the second column of dots, 1/240 inch
constexpr double kDoubleShift = 72.0 / 216;  // the second pass, 1/216 inch lower
constexpr double kUnderlineDrop = 1.6;
constexpr double kUnderlineWidth = 0.7;
// Strikes of one character in one cell drawn at most: past these the ink
// is as black as it gets.
constexpr int kDrawnStrikes = 4;

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<Output*>(closure);
  out->write(std::string_view(reinterpret_cast<const char*>(data), length));
  return out->failed() ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// The pica and the condensed face, each scaled so that its advance is the
// printer's character width; glyphs looked up once per character.
class Fonts {
 public:
  Fonts() {
    face_ = cairo_toy_font_face_create("DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
    options_ = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* probe = make(kLinePoints);
    cairo_text_extents_t m;
    cairo_scaled_font_text_extents(probe, "M", &m);
    const double advance = m.x_advance > 0 ? m.x_advance : 7.2;
    cairo_scaled_font_destroy(probe);
    pica_ = make(kLinePoints * kPicaDots * kPointsPerDot / advance);
    condensed_ = make(kLinePoints * kCondensedDots * kPointsPerDot / advance);
  }
  ~Fonts() {
    cairo_scaled_font_destroy(pica_);
    cairo_scaled_font_destroy(condensed_);
    cairo_font_options_destroy(options_);
    cairo_font_face_destroy(face_);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_scaled_font_t* get(bool condensed) const { return condensed ? condensed_ : pica_; }

  // The glyph of a character (both faces are one font, scaled).
  unsigned long glyph(char32_t ch) {
    if (ch < 128 && ascii_[ch] != 0) return ascii_[ch] - 1;
    if (ch >= 128) {
      if (auto it = other_.find(ch); it != other_.end()) return it->second;
    }
    std::string utf8;
    append_utf8(utf8, ch);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(pica_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count > 0)
      index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    if (ch < 128)
      ascii_[ch] = index + 1;
    else
      other_[ch] = index;
    return index;
  }

 private:
  cairo_scaled_font_t* make(double width) {
    cairo_matrix_t font, ctm;
    cairo_matrix_init(&font, width, 0, 0, kFaceHeight, 0, 0);
    cairo_matrix_init_identity(&ctm);
    return cairo_scaled_font_create(face_, &font, &ctm, options_);
  }

  cairo_font_face_t* face_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
  cairo_scaled_font_t* pica_ = nullptr;
  cairo_scaled_font_t* condensed_ = nullptr;
  unsigned long ascii_[128] = {};   // glyph + 1; 0: not looked up yet
  std::unordered_map<char32_t, unsigned long> other_;
};

// The text and ink of one face on one row, set with one call each.
struct Run {
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::vector<cairo_glyph_t> ink;   // further strikes: glyphs without text
  void clear() {
    utf8.clear();
    glyphs.clear();
    clusters.clear();
    ink.clear();
  }
};

class Painter {
 public:
  // Draws a page with its top left corner at (left, 0).
  // The whole page is set with one call for each face and kind, rows in
  // order: each call costs the PDF surface far more than its glyphs.
  void page(cairo_t* cr, const Page& page, double left) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    runs_[0].clear();
    runs_[1].clear();
    underlines_.clear();
    for (const Row& row : page.rows) place_row(row, row.grid * kLinePoints / page.steps, left);
    show(cr);
  }

 private:
  void strike_ink(Run& run, unsigned long glyph, const Strike& s, int from, int copies,
                  double x, double y) {
    for (int k = from; k < copies; ++k) {
      const double dx = x + k * kRestrike;
      run.ink.push_back({glyph, dx, y});
      if (s.modes & kEmphasized) run.ink.push_back({glyph, dx + kEmphasizedShift, y});
      if (s.modes & kDoubleStrike) run.ink.push_back({glyph, dx, y + kDoubleShift});
    }
  }

  // The blanks between the text of a row and the cell at x (points), w
  // points a column, as text: the row is one run of text with its blanks,
  // so that text extraction finds the phrases of a justified line.
  void blanks_before(Run& run, double x, double w, double baseline) {
    if (row_text_end_ < 0 || w <= 0) return;
    const double gap = (x - row_text_end_) / w;
    const int n = gap > 0.5 ? static_cast<int>(gap + 0.5) : 0;
    const unsigned long blank = fonts_.glyph(U' ');
    for (int i = 0; i < n; ++i) {
      run.utf8 += ' ';
      run.glyphs.push_back({blank, row_text_end_ + i * w, baseline});
      run.clusters.push_back({1, 1});
    }
  }

  void place_row(const Row& row, double top, double left) {
    const double baseline = top + kBaseline;
    row_text_end_ = -1;
    for_each_cell(row, [&](const Cell& cell) {
      const Look look = look_of(cell);
      const double x = left + cell.x() * kPointsPerDot;
      bool text_seen = false;
      bool underlined = false;
      // Strikes of each character so far in this cell, for their offsets.
      char32_t seen_ch[kMaxCellStrikes];
      int seen_n[kMaxCellStrikes];
      std::size_t seen = 0;
      for (const Strike& s : cell.strikes) {
        if (s.modes & kUnderline) underlined = true;
        if (s.ch == U' ') continue;
        std::size_t k = 0;
        while (k < seen && seen_ch[k] != s.ch) ++k;
        if (k == seen) {
          seen_ch[seen] = s.ch;
          seen_n[seen++] = 0;
        }
        const int again = seen_n[k];
        const int copies = std::min(kDrawnStrikes, again + s.count);
        seen_n[k] = std::max(again, copies);
        if (again >= copies) continue;
        Run& run = runs_[(s.modes & kCondensed) ? 1 : 0];
        const unsigned long glyph = fonts_.glyph(s.ch);
        int from = again;
        if (!text_seen && s.ch == look.ch) {
          // The reading character is the text; its own mode strikes are ink.
          text_seen = true;
          const double w = cell_width(cell) * kPointsPerDot;
          blanks_before(run, x, w, baseline);
          row_text_end_ = x + w;
          const std::size_t before = run.utf8.size();
          append_utf8(run.utf8, s.ch);
          run.glyphs.push_back({glyph, x, baseline});
          run.clusters.push_back({static_cast<int>(run.utf8.size() - before), 1});
          if (s.modes & kEmphasized) run.ink.push_back({glyph, x + kEmphasizedShift, baseline});
          if (s.modes & kDoubleStrike) run.ink.push_back({glyph, x, baseline + kDoubleShift});
          from = again + 1;
        }
        strike_ink(run, glyph, s, from, copies, x, baseline);
      }
      if (underlined) {
        const double w = cell_width(cell) * kPointsPerDot;
        const double y = baseline + kUnderlineDrop;
        Underline& last = underlines_.empty() ? underlines_.emplace_back(Underline{x, x, y})
                                              : underlines_.back();
        if (last.y == y && last.to >= x - 0.01)
          last.to = x + w;
        else
          underlines_.push_back({x, x + w, y});
      }
    });
  }

  void show(cairo_t* cr) {
    for (int face = 0; face < 2; ++face) {
      Run& run = runs_[face];
      if (run.glyphs.empty() && run.ink.empty()) continue;
      cairo_set_scaled_font(cr, fonts_.get(face == 1));
      if (!run.glyphs.empty())
        cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()),
                               run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                               run.clusters.data(), static_cast<int>(run.clusters.size()),
                               cairo_text_cluster_flags_t{});
      if (!run.ink.empty()) {
        const cairo_text_cluster_t none{0, static_cast<int>(run.ink.size())};
        cairo_show_text_glyphs(cr, "", 0, run.ink.data(), static_cast<int>(run.ink.size()), &none,
                               1, cairo_text_cluster_flags_t{});
      }
    }
    if (!underlines_.empty()) {
      for (const Underline& u : underlines_)
        if (u.to > u.from) cairo_rectangle(cr, u.from, u.y, u.to - u.from, kUnderlineWidth);
      cairo_fill(cr);
    }
  }

  struct Underline {
    double from, to, y;
  };
  Fonts fonts_;
  Run runs_[2];   // pica, condensed
  double row_text_end_ = -1;   // right edge of the row's last text, -1: none yet
  std::vector<Underline> underlines_;
};

class PdfRenderer final : public Renderer {
 public:
  PdfRenderer(Output& out, const DrawOptions& options) : out_(out), options_(options) {}
  ~PdfRenderer() override { close(); }

  void begin(const std::string& title) override {
    surface_ = cairo_pdf_surface_create_for_stream(write_out, &out_, 72, 72);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "tavix-view");
    cr_ = cairo_create(surface_);
  }
  void page(const Page& page) override {
    const Extent e = extent(page, options_.paper);
    cairo_pdf_surface_set_size(surface_, e.width, e.height);
    painter_.page(cr_, page, e.left);
    cairo_show_page(cr_);
  }
  void end() override {
    close();
    out_.flush();
  }
  std::string failure() const override {
    if (out_.failed()) return out_.why();
    if (status_ != CAIRO_STATUS_SUCCESS)
      return "cannot write " + out_.name() + ": " + cairo_status_to_string(status_);
    if (surface_ && cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
      return "cannot write " + out_.name() + ": " +
             cairo_status_to_string(cairo_surface_status(surface_));
    return "";
  }

 private:
  void close() {
    if (!surface_) return;
    cairo_destroy(cr_);
    cairo_surface_finish(surface_);
    status_ = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    cr_ = nullptr;
  }

  Output& out_;
  DrawOptions options_;
  Painter painter_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

class PngRenderer final : public Renderer {
 public:
  PngRenderer(std::string prefix, const DrawOptions& options)
      : prefix_(std::move(prefix)), options_(options) {}
  void begin(const std::string&) override {}
  void page(const Page& page) override {
    if (!failure_.empty()) return;
    const std::string path = prefix_ + "-" + std::to_string(page.number) + ".png";
    const Extent e = extent(page, options_.paper);
    const double scale = options_.dpi / 72.0;
    const int width = static_cast<int>(e.width * scale + 0.5);
    const int height = static_cast<int>(e.height * scale + 0.5);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      failure_ = "cannot draw " + path + " (" + std::to_string(width) + " by " +
                 std::to_string(height) + " pixels): " +
                 cairo_status_to_string(cairo_surface_status(surface));
      cairo_surface_destroy(surface);
      return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    painter_.page(cr, page, e.left);
    cairo_destroy(cr);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      failure_ = "cannot write " + path + ": " + std::strerror(errno);
    } else {
      Output out(fd, path);
      out.adopt_fd();
      cairo_surface_flush(surface);
      write_png(cairo_image_surface_get_data(surface), width, height,
                cairo_image_surface_get_stride(surface), out);
      if (!out.close()) failure_ = out.why();
    }
    cairo_surface_destroy(surface);
  }
  void end() override {}
  std::string failure() const override { return failure_; }

 private:
  std::string prefix_;
  DrawOptions options_;
  Painter painter_;
  std::string failure_;
};

}  // namespace

bool have_cairo() { return true; }

std::unique_ptr<Renderer> make_pdf_renderer(Output& out, const DrawOptions& options) {
  return std::make_unique<PdfRenderer>(out, options);
}

std::unique_ptr<Renderer> make_png_renderer(std::string prefix, const DrawOptions& options) {
  return std::make_unique<PngRenderer>(std::move(prefix), options);
}

}  // namespace tavix::view

#else

namespace tavix::view {
bool have_cairo() { return false; }
std::unique_ptr<Renderer> make_pdf_renderer(Output&, const DrawOptions&) { return nullptr; }
std::unique_ptr<Renderer> make_png_renderer(std::string, const DrawOptions&) { return nullptr; }
}  // namespace tavix::view

#endif
