// format_fuzzer.cpp -- libFuzzer target: formats one whole document per input,
// in this process, through the program's own entry tavix_main.
//
// An input is
//
//     [option line] document [GS stdin]
//
// - An input that begins with '-' starts with an option line, up to its first
//   newline: words separated by blanks, the first of which ("--", say) only
//   marks the line.  The other words beginning with '-' are passed on as
//   options in their order (-O2-3, -N5, -G, -M, -I, -R, -S, -F, --utf8,
//   --cp437, and any other letter for keyboard input); "@" places the
//   document there (at most three times; without an "@" the document comes
//   after the options); "?" names a file that does not exist.  Other words are passed over.
// - The document runs to the first byte 29 (GS) or to the end of the input.
// - What follows the GS plays standard input: the keyboard lines of keyboard
//   input, the answers at the prompt for undefined names, the key of the page
//   pause.  Without it standard input is at its end at once, so nothing ever
//   waits for a key.
//
// Each document is formatted twice through the library (tavix::format, the
// document in memory as "in.txt", other files read from the folder the fuzzer
// runs in): once with the one-pass strikes of plain and simple print lines,
// once with every line through the printer's general passes.  The two must
// give the same bytes, messages and status; a difference aborts, so that the
// input is kept as a finding.  TAVIX_FUZZ_VERBOSE shows the messages of the
// first run, to see them when an input is run again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tavix.h"

namespace {

constexpr char GS = 29;               // ends the document, starts standard input
constexpr size_t MAXWORD = 64;        // longest option word passed on
constexpr size_t MAXWORDS = 8;        // most words taken from the option line
constexpr int MAXDOCUMENTS = 3;       // most "@" words honoured
constexpr const char* MISSING = "/nonexistent/tavix-fuzz-missing.txt";

// One input taken apart.
struct Input {
  std::vector<std::string> words;  // the option line's words that are kept
  std::string_view document;
  std::string_view keyboard;
};

Input split(std::string_view data) {
  Input in;
  if (!data.empty() && data.front() == '-') {
    size_t nl = data.find('\n');
    std::string_view line = data.substr(0, nl);
    data = nl == std::string_view::npos ? std::string_view{} : data.substr(nl + 1);
    size_t pos = line.find(' ');  // past the marking word
    pos = pos == std::string_view::npos ? line.size() : pos + 1;
    while (pos < line.size() && in.words.size() < MAXWORDS) {
      size_t end = line.find(' ', pos);
      if (end == std::string_view::npos) end = line.size();
      std::string_view w = line.substr(pos, end - pos);
      pos = end + 1;
      if (w.empty() || w.size() > MAXWORD) continue;
      if (w.front() == '-' || w == "@" || w == "?") in.words.emplace_back(w);
    }
  }
  size_t gs = data.find(GS);
  in.document = data.substr(0, gs);
  if (gs != std::string_view::npos) in.keyboard = data.substr(gs + 1);
  return in;
}

// The request of one input.
tavix::Request request(const Input& in) {
  tavix::Request req;
  req.files["in.txt"] = std::string(in.document);
  req.keyboard = std::string(in.keyboard);
  req.file_system = true;
  int documents = 0;
  bool placed = false;
  for (const std::string& w : in.words) {
    if (w == "@") {
      placed = true;
      if (documents++ < MAXDOCUMENTS) req.arguments.push_back("in.txt");
    } else if (w == "?") {
      req.arguments.push_back(MISSING);
    } else {
      req.arguments.push_back(w);
    }
  }
  if (!placed) req.arguments.push_back("in.txt");
  return req;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tavix::Request req = request(split(std::string_view(reinterpret_cast<const char*>(data), size)));
  // Each run reads TAVIX_GENERAL_PASSES when it begins: once with the
  // one-pass strikes, once with every line through the general passes.
  const char* asked = std::getenv("TAVIX_GENERAL_PASSES");
  const std::string was = asked ? asked : "";
  setenv("TAVIX_GENERAL_PASSES", "0", 1);
  const tavix::Result fast = tavix::format(req);
  setenv("TAVIX_GENERAL_PASSES", "1", 1);
  const tavix::Result general = tavix::format(req);
  if (asked)
    setenv("TAVIX_GENERAL_PASSES", was.c_str(), 1);
  else
    unsetenv("TAVIX_GENERAL_PASSES");
  if (std::getenv("TAVIX_FUZZ_VERBOSE")) std::fwrite(fast.errors.data(), 1, fast.errors.size(), stderr);
  if (fast.output != general.output || fast.errors != general.errors ||
      fast.status != general.status) {
    std::fprintf(stderr, "the general passes gave other bytes than the one-pass strikes\n");
    std::abort();
  }
  return 0;
}
