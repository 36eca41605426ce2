// view_fuzzer.cpp -- libFuzzer target of tavix-view: decodes one byte stream
// per input and writes it in the pager and HTML forms, and in the PDF form for
// one input in 32 (cairo is slow under the sanitizers).
//
// The whole input is the stream.  Its first byte also picks the paper, so
// that short inputs reach the edges of the sheet: the lines (2, 5 or 66), the
// columns (3, 20 or 80), --strict and a grid of steps.  The stream is fed in
// two pieces split where its second byte says, as a pipe would hand it over,
// so that sequences cut by a piece's end are decoded as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "view/view.h"

using namespace tavix::view;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeOptions options;
  const std::uint8_t pick = size > 0 ? data[0] : 0;
  constexpr int kLines[] = {2, 5, 66};
  constexpr int kColumns[] = {3, 20, 80};
  options.size.lines = kLines[pick % 3];
  options.size.columns = kColumns[pick / 3 % 3];
  options.strict = (pick & 0x10) != 0;
  options.steps = (pick & 0x20) ? 1 + pick / 64 : 0;

  // FNV-1a of the input: whether it is one of the PDF sample.
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  const bool pdf_sample = have_cairo() && hash % 32 == 0;

  std::string less_text, html_text, pdf_text;
  Output less_out(&less_text), html_out(&html_text), pdf_out(&pdf_text);
  auto less = make_less_renderer(less_out);
  auto html = make_html_renderer(html_out);
  std::unique_ptr<Renderer> pdf = pdf_sample ? make_pdf_renderer(pdf_out, DrawOptions{}) : nullptr;
  for (Renderer* r : {less.get(), html.get(), pdf.get()})
    if (r) r->begin("fuzz");

  std::size_t notes = 0;
  Decoder decoder(
      options,
      [&](Page& page) {
        for (Renderer* r : {less.get(), html.get(), pdf.get()})
          if (r) r->page(page);
        // Only the memory of one sheet is kept, as in the program.
        less_text.clear();
        html_text.clear();
        return true;
      },
      [&](const Note&) { ++notes; });
  const std::size_t split = size > 1 ? data[1] % size : 0;
  decoder.feed(std::span<const unsigned char>(data, split));
  decoder.feed(std::span<const unsigned char>(data + split, size - split));
  decoder.finish();
  for (Renderer* r : {less.get(), html.get(), pdf.get()})
    if (r) r->end();
  return 0;
}
