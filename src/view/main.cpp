// main.cpp -- tavix-view: reads the printer's byte stream from a file or
// standard input and shows the printed pages in a pager, as HTML, as PDF or
// as PNG images, each sheet written as soon as the paper leaves it.
#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "view/view.h"

namespace tavix::view {
namespace {

// Turns command-line options into a set of renderers and drives the printer stream through them.
// run parses the options, opens the outputs and the input, then feeds blocks of input to the
// Decoder, whose finished sheets come back through the sheets callback and go to each renderer in
// turn. The first output error is kept in failure, which makes that callback return false and
// stops the work. At the end the decoder is finished before the renderers are ended, and those
// before the outputs are closed, because each step can still produce bytes for the next.
constexpr const char* kUsage =
    "Usage: tavix-view [OPTION]... [FILE]\n"
    "Show what a line printer would print from the byte stream in FILE (or\n"
    "standard input): bold, underline, raised and lowered rows, printer codes.\n"
    "\n"
    "  --less          write the overstrike form for pagers to standard output\n"
    "                  (the default when no other form is asked for)\n"
    "  --html FILE     write one HTML sheet per page to FILE\n"
    "  --map FILE      the line map of the stream (tavix --map FILE): each row of\n"
    "                  the HTML form names the input line it prints (data-src)\n"
    "  --pdf FILE      write one PDF page per printed page to FILE\n"
    "  --png PREFIX    write each page as the image PREFIX-1.png, PREFIX-2.png, ...\n"
    "  --dpi N         pixels per inch of the PNG images (default 100)\n"
    "  --paper SIZE    the PDF and PNG paper: fit (default: the printed form),\n"
    "                  a4 or letter (the form at the top left, 1/4 inch in)\n"
    "  --strict        report every skipped printer code with its offset\n"
    "  --lines N       lines per page (default 66) of a stream without form feeds\n"
    "  --columns N     columns per line (default 80)\n"
    "  --steps N       rows per line to place raised and lowered rows on\n"
    "                  (default: what the line spacing codes imply)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "A stream that ends its pages with form feeds (tavix --form-feeds) gives the\n"
    "document's own pages:  tavix --form-feeds doc.txt | tavix-view --pdf doc.pdf\n"
    "FILE \"-\" is standard input; an output FILE \"-\" is standard output.\n"
    "Exit status: 0 success, 1 the stream ran off the page (or, under --strict,\n"
    "held printer codes that were skipped), 2 a usage error or a file that\n"
    "cannot be read or written, 141 the reader of an output pipe went away.\n";

// The stream was shown but had faults; a failure to read, write or understand the options takes
// kTroubleStatus instead.
constexpr int kFaultStatus = 1;
constexpr int kTroubleStatus = 2;
// The reader of an output pipe went away (a pager quit, `| head`): the run
// ends at once without a word, as filters end, with the status the shell
// gives a filter ended by the closed pipe.
constexpr int kPipeClosedStatus = 141;

struct Form {
  std::string kind;   // "less", "html", "pdf" or "png"
  std::string path;   // "-" for standard output; the prefix of PNG files
};

// input and map stay empty when not given; no input means standard input, while an empty forms
// list is filled by parse with the less form.
struct Options {
  std::vector<Form> forms;
  std::optional<std::string> input;
  std::optional<std::string> map;   // --map FILE
  DecodeOptions decode;
  DrawOptions draw;
};

struct UsageError {
  std::string text;
};

int number(std::string_view option, std::string_view text, int low, int high) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses trailing text such as 12x; an empty value and one too large for an int
  // are refused through ec. low and high are themselves allowed.
  if (ec != std::errc{} || end != text.data() + text.size() || n < low || n > high)
    throw UsageError{std::string(option) + " wants a number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not <" + std::string(text) + ">"};
  return n;
}

PaperKind paper(std::string_view text) {
  if (text == "fit") return PaperKind::fit;
  if (text == "a4") return PaperKind::a4;
  if (text == "letter") return PaperKind::letter;
  throw UsageError{"--paper wants fit, a4 or letter, not <" + std::string(text) + ">"};
}

// Returns nothing when --help or --version has been answered.
std::optional<Options> parse(int argc, char** argv) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone - is an input name, and after -- every argument is one, so a file whose name begins
    // with a dash can be given.
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      if (o.input) throw UsageError{"one input file at most, not <" + std::string(arg) + ">"};
      o.input = std::string(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inline_value;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    // Takes the text after = if there is one, else consumes the next argument by moving i, so an
    // option must call it once only. The next argument is taken even if it starts with a dash,
    // which lets --html - mean standard output.
    auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) throw UsageError{std::string(name) + " wants a value"};
      return argv[++i];
    };
    if (name == "--help") {
      std::fputs(kUsage, stdout);
      return std::nullopt;
    } else if (name == "--version") {
      std::fputs("tavix-view (TAVIX) " TAVIX_VERSION "\n", stdout);
      return std::nullopt;
    } else if (name == "--less") {
      o.forms.push_back({"less", "-"});
    } else if (name == "--html" || name == "--pdf" || name == "--png") {
      o.forms.push_back({std::string(name.substr(2)), std::string(value())});
      if (name == "--png" && o.forms.back().path.empty())
        throw UsageError{"--png wants a file name prefix"};
    } else if (name == "--map") {
      o.map = std::string(value());
    } else if (name == "--dpi") {
      o.draw.dpi = number(name, value(), 10, 600);
    } else if (name == "--paper") {
      o.draw.paper = paper(value());
    } else if (name == "--strict") {
      o.decode.strict = true;
    } else if (name == "--lines") {
      o.decode.size.lines = number(name, value(), 1, kMaxLines);
    } else if (name == "--columns") {
      o.decode.size.columns = number(name, value(), 1, 1000);
    } else if (name == "--steps") {
      o.decode.steps = number(name, value(), 1, kLineUnits);
    } else {
      throw UsageError{"unknown option <" + std::string(arg) + ">"};
    }
    // Checked after the branches because these two never call value, so --less=x would otherwise
    // pass unnoticed.
    if (inline_value && (name == "--less" || name == "--strict"))
      throw UsageError{std::string(name) + " takes no value"};
  }
  if (o.forms.empty()) o.forms.push_back({"less", "-"});
  // PNG is left out of the count because its path is a file name prefix, not a stream.
  if (std::count_if(o.forms.begin(), o.forms.end(), [](const Form& f) {
        return f.kind != "png" && f.path == "-";
      }) > 1)
    throw UsageError{"only one form can go to standard output"};
  return o;
}

// The input's name for the title: its file name, as UTF-8 text.
std::string title_of(const std::string& name, bool from_stdin) {
  if (from_stdin) return name;
  // docs/a.txt gives a.txt and docs/ gives docs; a name of slashes alone ends as one slash, which
  // the size check keeps.
  std::string_view base = name;
  while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
  if (const auto slash = base.rfind('/'); slash != std::string_view::npos && base.size() > 1)
    base.remove_prefix(slash + 1);
  return valid_utf8(base);
}

class ErrorStream {
 public:
  // setvbuf has to come before anything is written to stderr, so run builds this object before it
  // parses. Messages then wait until the 8192 bytes are full, or at the latest until run returns.
  ErrorStream() { std::setvbuf(stderr, buf_, _IOFBF, sizeof buf_); }
  ~ErrorStream() { std::fflush(stderr); }
  void line(const std::string& text) {
    std::fputs("tavix-view: ", stderr);
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
  }

 private:
  char buf_[1 << 13];
};

int run(int argc, char** argv) {
  // With the signal ignored, writing to a closed pipe fails with EPIPE, which Output records as an
  // error; run can then return kPipeClosedStatus itself.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit (ulimit -f) fails with "File too large"
  // and is reported as any failed write is, instead of killing the viewer.
  std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
  // Every sheet takes and gives back the same few megabytes (the drawing
  // library's page, the rows of cells): what a sheet gives back is kept for
  // the next one instead of being returned to the system at its end and
  // asked for again at the start of the next, thousands of times over a long
  // document.  The peak stays that of one sheet.
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  // Blocks of this size or more are mapped separately and go back to the system when freed,
  // whatever the trim threshold says, so this limit is raised to 32 MiB as well.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  ErrorStream err;
  std::optional<Options> options;
  try {
    options = parse(argc, argv);
  } catch (const UsageError& e) {
    err.line(e.text + "\nTry 'tavix-view --help'.");
    return kTroubleStatus;
  }
  if (!options) return std::fflush(stdout) == 0 ? 0 : kTroubleStatus;
  const bool from_stdin = !options->input || *options->input == "-";
  const std::string name = from_stdin ? "standard input" : *options->input;

  bool draws = false;
  // Done before any output is opened, so that a refused form does not first empty the other files
  // through O_TRUNC.
  for (const Form& f : options->forms) {
    if (f.kind != "pdf" && f.kind != "png") continue;
    draws = true;
    if (!have_cairo()) {
      err.line("--" + f.kind + " is not available: this tavix-view was built without cairo");
      return kTroubleStatus;
    }
  }

  std::unique_ptr<SourceMap> map;
  if (options->map) {
    std::FILE* f = std::fopen(options->map->c_str(), "rb");
    if (!f) {
      err.line("cannot read " + *options->map + ": " + std::strerror(errno));
      return kTroubleStatus;
    }
    map = std::make_unique<SourceMap>(f);
  }

  // The outputs, opened before anything is read.
  std::vector<std::unique_ptr<Output>> outputs;
  // Declared after outputs and map, so destroyed before them: renderers hold references to the
  // outputs, and the HTML one a pointer to the map. Each Output sits behind a unique_ptr, so its
  // address survives growth of the vector.
  std::vector<std::unique_ptr<Renderer>> renderers;
  for (const Form& f : options->forms) {
    if (f.kind == "png") {
      renderers.push_back(make_png_renderer(f.path, options->draw));
      continue;
    }
    if (f.path == "-") {
      outputs.push_back(std::make_unique<Output>(STDOUT_FILENO, "standard output"));
    } else {
      const int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd < 0) {
        err.line("cannot write " + f.path + ": " + std::strerror(errno));
        return kTroubleStatus;
      }
      outputs.push_back(std::make_unique<Output>(fd, f.path));
      // Output::close closes a descriptor only when the Output owns it; standard output above is
      // not adopted, so it is flushed and left open.
      outputs.back()->adopt_fd();
    }
    Output& out = *outputs.back();
    if (f.kind == "less")
      renderers.push_back(make_less_renderer(out));
    else if (f.kind == "html")
      renderers.push_back(make_html_renderer(out, map.get()));
    else
      renderers.push_back(make_pdf_renderer(out, options->draw));
  }

  int input = STDIN_FILENO;
  if (!from_stdin) {
    input = ::open(name.c_str(), O_RDONLY);
    if (input < 0) {
      err.line("cannot read " + name + ": " + std::strerror(errno));
      return kTroubleStatus;
    }
  }

  const std::string title = title_of(name, from_stdin);
  for (auto& r : renderers) r->begin(title);
  std::string failure;
  std::size_t misfits = 0;
  auto sheets = [&](Page& page) {
    // A page too large for the paper is reported and counted but still drawn; misfits later turns
    // the exit status into kFaultStatus.
    if (draws && !fits_paper(page, options->draw.paper)) {
      ++misfits;
      err.line(name + ": page " + std::to_string(page.number) + " does not fit on the paper (" +
               (options->draw.paper == PaperKind::a4 ? "--paper a4" : "--paper letter") +
               "); cut off");
    }
    // Each renderer gets the page even if an earlier one has just failed. Only the first reason is
    // kept, and the false returned below makes Paper hand on no further sheets.
    for (auto& r : renderers) {
      r->page(page);
      if (failure.empty()) failure = r->failure();
    }
    return failure.empty();
  };
  auto notes = [&](const Note& note) {
    err.line(name + ": offset " + std::to_string(note.offset) + ": " + note.text);
  };
  Decoder decoder(options->decode, sheets, notes);

  std::vector<unsigned char> buf(1 << 16);
  std::string read_error;
  while (!decoder.stopped()) {
    const ssize_t n = ::read(input, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved as text now, because the close below may change errno.
      read_error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    decoder.feed(std::span<const unsigned char>(buf.data(), static_cast<std::size_t>(n)));
  }
  if (!from_stdin) ::close(input);
  if (!read_error.empty()) {
    err.line("cannot read " + name + ": " + read_error);
    return kTroubleStatus;
  }
  // The last sheet can still come through the sheets callback here, so failure is tested only
  // afterwards.
  const DecodeSummary summary = decoder.finish();
  if (failure.empty()) {
    for (auto& r : renderers) {
      r->end();
      if (failure.empty()) failure = r->failure();
    }
  }
  // Every output is closed even after a failure; this final flush may be the first write to meet a
  // full disk.
  for (auto& out : outputs)
    if (!out->close() && failure.empty()) failure = out->why();
  // Looked at after closing, as that flush may be what finds the pipe closed, and before failure
  // is printed, so that the run ends silently.
  for (auto& out : outputs)
    if (out->reader_gone()) return kPipeClosedStatus;
  if (!failure.empty()) {
    err.line(failure);
    return kTroubleStatus;
  }
  // Without --strict, skipped codes get this one line and leave the exit status alone; with it
  // they count as faults.
  if (!options->decode.strict && summary.skipped > 0)
    err.line(name + ": " + std::to_string(summary.skipped) + " printer code" +
             (summary.skipped == 1 ? "" : "s") + " skipped (--strict lists them)");
  const bool faulty =
      summary.faults > 0 || misfits > 0 || (options->decode.strict && summary.skipped > 0);
  return faulty ? kFaultStatus : 0;
}

}  // namespace
}  // namespace tavix::view

int main(int argc, char** argv) { return tavix::view::run(argc, argv); }
