// png.cpp -- a drawn page as a PNG image.  A page of printed text is black
// ink on white paper with grey edges: it is written as 8-bit grey, a third of
// the bytes of colour, unless some pixel has colour.  Its rows are filtered
// for text (the difference from the row above: most rows of a page repeat
// the one above, blank paper or the same strokes of a line of letters) and
// compressed for runs of one value, which is what blank paper and the insides
// of strokes are.
#include "view/view.h"

#if TAVIX_VIEW_HAVE_PNG

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace tavix::view {
namespace {

void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  out->write(std::string_view(reinterpret_cast<const char*>(data), length));
}

void flush_data(png_structp) {}

// A pixel of the picture: 0x00RRGGBB.
uint32_t pixel(const unsigned char* row, int x) {
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

bool grey(const unsigned char* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixel(row, x);
      if (((p >> 16) & 0xFF) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF)) return false;
    }
  }
  return true;
}

}  // namespace

bool write_png(const unsigned char* data, int width, int height, int stride, Output& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const bool is_grey = grey(data, width, height, stride);
  std::vector<unsigned char> line(static_cast<std::size_t>(width) * (is_grey ? 1 : 3));
  // libpng reports a failure by a long jump back here, out of its own
  // frames only.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_data, flush_data);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               is_grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    unsigned char* o = line.data();
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixel(row, x);
      if (is_grey) {
        *o++ = static_cast<unsigned char>(p & 0xFF);
      } else {
        *o++ = static_cast<unsigned char>(p >> 16);
        *o++ = static_cast<unsigned char>(p >> 8);
        *o++ = static_cast<unsigned char>(p);
      }
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return !out.failed();
}

}  // namespace tavix::view

#endif
