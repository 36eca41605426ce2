// playground.cpp -- the WebAssembly entry of the playground page: one run of
// the formatter through the library, and the viewer's HTML
// form of what it printed.
//
// The page keeps the files of a run in the module's memory file system:
//
//   /doc/          the documents (the working directory of a run: .so finds
//                  its files here)
//   /run/stdin     what standard input holds (keyboard lines, the answers at
//                  the prompt for undefined names)
//   /run/out.prn   standard output: the printer bytes
//   /run/err.txt   standard error: banner, progress, warnings, listings
//   /run/page.html the viewer's HTML form of out.prn
//   /run/view.txt  the viewer's notes about out.prn
//   /run/map.txt   the line map of a run with --map /run/map.txt
//
// The run is made by the library (tavix::format) with the files of /doc:
// out.prn and err.txt are written once at its end, and the viewer draws the
// printer bytes from memory (tavix_web_output).  A fatal end returns with
// exit status 1, and the next run starts as a new process would.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tavix.h"
#include "view/view.h"

namespace {

constexpr const char* DOCDIR = "/doc";
constexpr const char* STDIN = "/run/stdin";
constexpr const char* STDOUT = "/run/out.prn";
constexpr const char* STDERR = "/run/err.txt";
constexpr const char* PAGE = "/run/page.html";
constexpr const char* NOTES = "/run/view.txt";
constexpr int16_t DEFAULT_LINES = 66;

// What one run leaves for the viewer.
struct LastRun {
  int16_t page_length = DEFAULT_LINES;  // the document's .pl at its end
  std::string printed;                  // the printer bytes
};

LastRun& last_run() {
  static LastRun run;
  return run;
}

std::vector<std::string> split_lines(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text; *p; p++) {
    if (*p == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// What standard input holds for the run, from its file.
std::string standard_input() {
  std::error_code ec;
  std::filesystem::create_directories("/run", ec);
  std::filesystem::create_directories(DOCDIR, ec);
  std::ifstream in(STDIN, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file holds the bytes after one write: the memory file system grows a
// file by an eighth at each write that passes its end.
bool write_file(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return false;
  std::setvbuf(f, nullptr, _IONBF, 0);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Runs the formatter on the arguments (one a line, the program's name left
// out) in /doc; returns the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int tavix_web_format(const char* arguments) {
  tavix::Request request;
  request.keyboard = standard_input();
  request.arguments = split_lines(arguments);
  // The documents are the files of /doc, read and written where they lie.
  request.file_system = true;
  std::filesystem::current_path(DOCDIR);
  tavix::Result result = tavix::format(request);
  LastRun& run = last_run();
  run.page_length = result.page_length > 0 ? result.page_length : DEFAULT_LINES;
  run.printed = std::move(result.output);
  const bool written = write_file(STDOUT, run.printed) && write_file(STDERR, result.errors);
  return written ? result.status : 1;
}

// The page length the last run ended with, for the viewer's --lines.
extern "C" EMSCRIPTEN_KEEPALIVE int tavix_web_page_length() { return last_run().page_length; }

// The last run's printer bytes (what /run/out.prn holds) in the module's
// memory: their address and length.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavix_web_output() { return last_run().printed.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE int tavix_web_output_size() {
  return static_cast<int>(last_run().printed.size());
}

// Draws the last run's printer bytes as the viewer's HTML form into /run/page.html, as
// `tavix-view --lines LINES --html page.html TITLE` would (LINES 0: the last
// run's page length); its notes go to /run/view.txt.  With a MAP (a file
// name; empty: none) each row names the input line it prints (data-src).  With LIMIT > 0 only the
// first LIMIT sheets are drawn, so that a runaway document's ten thousand
// pages don't stall the page.  Returns the number of sheets printed, or -1
// when the form could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int tavix_web_view(int lines, const char* title, int limit,
                                                   const char* map) {
  using namespace tavix::view;
  DecodeOptions options;
  options.size.lines = lines > 0 ? lines : last_run().page_length;
  std::ofstream notes(NOTES, std::ios::binary | std::ios::trunc);
  std::string html;
  Output out(&html);
  std::unique_ptr<SourceMap> places;
  if (*map) {
    if (std::FILE* f = std::fopen(map, "rb")) places = std::make_unique<SourceMap>(f);
  }
  std::unique_ptr<Renderer> renderer = make_html_renderer(out, places.get());
  renderer->begin(title);
  int sheets = 0;
  // Sheets past the limit are counted, not drawn.
  auto sheet = [&](tavix::view::Page& page) {
    if (limit <= 0 || sheets < limit) renderer->page(page);
    sheets++;
    return true;
  };
  auto note = [&](const Note& n) {
    notes << "tavix-view: " << title << ": offset " << n.offset << ": " << n.text << "\n";
  };
  Decoder decoder(options, sheet, note);
  const std::string& printed = last_run().printed;
  decoder.feed(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(printed.data()), printed.size()));
  const DecodeSummary summary = decoder.finish();
  renderer->end();
  if (summary.skipped > 0)
    notes << "tavix-view: " << title << ": " << summary.skipped << " printer code"
          << (summary.skipped == 1 ? "" : "s") << " skipped (--strict lists them)\n";
  out.flush();
  std::ofstream page(PAGE, std::ios::binary | std::ios::trunc);
  page << html;
  if (!page.flush()) {
    notes << "tavix-view: " << PAGE << ": write error\n";
    return -1;
  }
  return sheets;
}
