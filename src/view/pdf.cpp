// pdf.cpp -- the PDF form: one PDF page per printed page, drawn with cairo in
// a free monospaced font.  The character a reader reads in each cell is set
// as text, so it can be selected and searched; every further strike is drawn
// as ink only, a little off the first as a ribbon strikes, so that struck
// bold looks struck.
#include "view/view.h"

#if TAVIX_VIEW_HAVE_CAIRO

#include <cairo-pdf.h>
#include <cairo.h>


namespace tavix::view {
namespace {

constexpr double kPointsPerDot = 72.0 / kDotsPerInch;
constexpr double kLinePoints = 12.0;
// A 9-pin head prints capitals 7 dots of 1/72 inch high with 2 more for
// descenders: the face is set that short, and as wide as the printer's pitch.
constexpr double kFaceHeight = 10.5;
constexpr double kBaseline = 8.5;        // from the top of a row
constexpr double kRestrike = 0.35;       // how far each further strike lands off
constexpr double kEmphasizedShift = 0.3; // the second column of dots, 1/240 inch
constexpr double kDoubleShift = 72.0 / 216;  // the second pass, 1/216 inch lower
constexpr double kUnderlineDrop = 1.6;
constexpr double kUnderlineWidth = 0.7;

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The pica and the condensed face, each scaled so that its advance is the
// printer's character width.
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
};

// The glyphs of one character placed at (x, y), with its cluster.
struct Placed {
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
};

Placed place(cairo_scaled_font_t* font, char32_t ch, double x, double y) {
  Placed p;
  append_utf8(p.utf8, ch);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(font, x, y, p.utf8.data(), static_cast<int>(p.utf8.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr) ==
      CAIRO_STATUS_SUCCESS) {
    p.glyphs.assign(glyphs, glyphs + count);
    for (cairo_glyph_t& g : p.glyphs) g.x = x;   // one character, one cell
  }
  cairo_glyph_free(glyphs);
  return p;
}

void ink(cairo_t* cr, const Fonts& fonts, const Strike& s, double x, double y) {
  cairo_scaled_font_t* font = fonts.get(s.modes & kCondensed);
  cairo_set_scaled_font(cr, font);
  auto draw = [&](double dx, double dy) {
    Placed p = place(font, s.ch, x + dx, y + dy);
    cairo_glyph_path(cr, p.glyphs.data(), static_cast<int>(p.glyphs.size()));
    cairo_fill(cr);
  };
  draw(0, 0);
  if (s.modes & kEmphasized) draw(kEmphasizedShift, 0);
  if (s.modes & kDoubleStrike) draw(0, kDoubleShift);
}

// The extra ink of an emphasized or double-struck strike set as text.
void ink_modes(cairo_t* cr, const Fonts& fonts, const Strike& s, double x, double y) {
  if (!(s.modes & (kEmphasized | kDoubleStrike))) return;
  Strike plain = s;
  plain.modes &= static_cast<std::uint8_t>(~(kEmphasized | kDoubleStrike));
  if (s.modes & kEmphasized) ink(cr, fonts, plain, x + kEmphasizedShift, y);
  if (s.modes & kDoubleStrike) ink(cr, fonts, plain, x, y + kDoubleShift);
}

// The text of a row, one call per face so that a reader's tools see words.
void set_text(cairo_t* cr, const Fonts& fonts, const Row& row, double baseline, bool condensed) {
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  for (const auto& [x, cell] : row) {
    const Look look = look_of(cell);
    if (look.ch == U' ' || look.condensed != condensed) continue;
    Placed p = place(fonts.get(condensed), look.ch, x * kPointsPerDot, baseline);
    utf8 += p.utf8;
    glyphs.insert(glyphs.end(), p.glyphs.begin(), p.glyphs.end());
    clusters.push_back({static_cast<int>(p.utf8.size()), static_cast<int>(p.glyphs.size())});
  }
  if (glyphs.empty()) return;
  cairo_set_scaled_font(cr, fonts.get(condensed));
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(),
                         static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
}

void draw_row(cairo_t* cr, const Fonts& fonts, const Row& row, double top) {
  const double baseline = top + kBaseline;
  set_text(cr, fonts, row, baseline, false);
  set_text(cr, fonts, row, baseline, true);
  for (const auto& [x, cell] : row) {
    const Look look = look_of(cell);
    const double left = x * kPointsPerDot;
    bool text_seen = false;
    bool underlined = false;
    std::vector<char32_t> struck;   // characters struck so far in this cell
    for (const Strike& s : cell.strikes) {
      if (s.modes & kUnderline) underlined = true;
      if (s.ch == U' ') continue;
      int again = 0;
      for (char32_t c : struck) again += c == s.ch;
      struck.push_back(s.ch);
      if (!text_seen && s.ch == look.ch) {
        text_seen = true;   // set as text above
        ink_modes(cr, fonts, s, left, baseline);
        continue;
      }
      ink(cr, fonts, s, left + again * kRestrike, baseline);
    }
    if (underlined) {
      cairo_rectangle(cr, left, baseline + kUnderlineDrop, cell_width(cell) * kPointsPerDot,
                      kUnderlineWidth);
      cairo_fill(cr);
    }
  }
}

class PdfRenderer final : public Renderer {
 public:
  bool render(const Document& doc, std::ostream& out, std::string& why) override {
    const double width = doc.size.width_dots() * kPointsPerDot;
    const double height = doc.size.lines * kLinePoints;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_out, &out, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tavix-view");
    cairo_t* cr = cairo_create(surface);
    {
      Fonts fonts;
      for (const Page& page : doc.pages) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& [r, row] : rows_in_steps(page, doc.steps))
          draw_row(cr, fonts, row, r * kLinePoints / doc.steps);
        cairo_show_page(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    out.flush();
    if (status != CAIRO_STATUS_SUCCESS) why = cairo_status_to_string(status);
    else if (!out) why = "write error";
    return status == CAIRO_STATUS_SUCCESS && out;
  }
};

}  // namespace

std::unique_ptr<Renderer> make_pdf_renderer() { return std::make_unique<PdfRenderer>(); }

}  // namespace tavix::view

#else

namespace tavix::view {
std::unique_ptr<Renderer> make_pdf_renderer() { return nullptr; }
}  // namespace tavix::view

#endif
