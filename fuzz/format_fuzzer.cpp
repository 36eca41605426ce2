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
// The formatted output goes to /dev/null (an output argument), the messages to
// a sink (unless TAVIX_FUZZ_VERBOSE is set, to see them when an input is run
// again).  A fatal end returns from tavix_main with status 1, and
// reset_state releases what the run left before the next input.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"

namespace {

constexpr char GS = 29;               // ends the document, starts standard input
constexpr size_t MAXWORD = 64;        // longest option word passed on
constexpr size_t MAXWORDS = 8;        // most words taken from the option line
constexpr int MAXDOCUMENTS = 3;       // most "@" words honoured
constexpr const char* MISSING = "/nonexistent/tavix-fuzz-missing.txt";

// A file in memory that the formatter opens by a path name.
class MemFile {
 public:
  explicit MemFile(const char* label) : fd_(memfd_create(label, 0)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
  }
  ~MemFile() { close(fd_); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  void fill(std::string_view bytes) const {
    if (ftruncate(fd_, 0) != 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
  int fd() const { return fd_; }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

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

// What lives for the whole fuzzing process: the document file, standard
// input, and the sink of the messages.
class Harness {
 public:
  Harness() : document_("tavix-document"), keyboard_("tavix-stdin") {
    if (dup2(keyboard_.fd(), 0) < 0) std::abort();
    if (!std::getenv("TAVIX_FUZZ_VERBOSE")) {
      // libFuzzer and the sanitizers write their reports to the stream and the
      // descriptor they took at start-up; only the formatter's messages go to
      // the sink.
      FILE* sink = std::fopen("/dev/null", "w");
      if (!sink) std::abort();
      stderr = sink;
    }
  }

  void run(std::string_view data) {
    Input in = split(data);
    document_.fill(in.document);
    keyboard_.fill(in.keyboard);
    std::fseek(stdin, 0, SEEK_SET);
    std::clearerr(stdin);

    std::vector<std::string> args = {"tavix", "}/dev/null"};
    int documents = 0;
    bool placed = false;
    for (const std::string& w : in.words) {
      if (w == "@") {
        placed = true;
        if (documents++ < MAXDOCUMENTS) args.push_back(document_.path());
      } else if (w == "?") {
        args.push_back(MISSING);
      } else {
        args.push_back(w);
      }
    }
    if (!placed) args.push_back(document_.path());

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    tavix_main(static_cast<int>(args.size()), argv.data());
    reset_state();
  }

 private:
  MemFile document_;
  MemFile keyboard_;
};

Harness& harness() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness().run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
