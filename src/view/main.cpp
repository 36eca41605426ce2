// main.cpp -- tavix-view: reads the printer's byte stream from a file or
// standard input and shows the printed pages in a pager, as HTML or as PDF.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

#include "view/view.h"

namespace tavix::view {
namespace {

constexpr const char* kUsage =
    "Usage: tavix-view [OPTION]... [FILE]\n"
    "Show what a line printer would print from the byte stream in FILE (or\n"
    "standard input): bold, underline, raised and lowered rows, printer codes.\n"
    "\n"
    "  --less         write the overstrike form for pagers to standard output\n"
    "                 (the default when no other form is asked for)\n"
    "  --html FILE    write one HTML sheet per page to FILE\n"
    "  --pdf FILE     write one PDF page per printed page to FILE\n"
    "  --strict       report every skipped printer code with its offset\n"
    "  --lines N      lines per page (default 66): the document's page length\n"
    "  --columns N    columns per line (default 80)\n"
    "  --steps N      rows per line to place raised and lowered rows on\n"
    "                 (default: what the line spacing codes imply)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "FILE \"-\" is standard input; an output FILE \"-\" is standard output.\n"
    "Exit status: 0 success, 1 the stream ran off the page (or, under --strict,\n"
    "held printer codes that were skipped), 2 a usage error or a file that\n"
    "cannot be read or written.\n";

constexpr int kFaultStatus = 1;
constexpr int kTroubleStatus = 2;

struct Output {
  std::string form;   // "less", "html" or "pdf"
  std::string path;   // "-" for standard output
};

struct Options {
  std::vector<Output> outputs;
  std::optional<std::string> input;
  DecodeOptions decode;
};

struct UsageError {
  std::string text;
};

int number(std::string_view option, std::string_view text, int low, int high) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size() || n < low || n > high)
    throw UsageError{std::string(option) + " wants a number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not <" + std::string(text) + ">"};
  return n;
}

// Returns nothing when --help or --version has been answered.
std::optional<Options> parse(int argc, char** argv) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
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
    auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) throw UsageError{std::string(name) + " wants a value"};
      return argv[++i];
    };
    if (name == "--help") {
      std::cout << kUsage;
      return std::nullopt;
    } else if (name == "--version") {
      std::cout << "tavix-view (TAVIX) 2.00\n";
      return std::nullopt;
    } else if (name == "--less") {
      o.outputs.push_back({"less", "-"});
    } else if (name == "--html" || name == "--pdf") {
      o.outputs.push_back({std::string(name.substr(2)), std::string(value())});
    } else if (name == "--strict") {
      o.decode.strict = true;
    } else if (name == "--lines") {
      o.decode.size.lines = number(name, value(), 1, 10000);
    } else if (name == "--columns") {
      o.decode.size.columns = number(name, value(), 1, 1000);
    } else if (name == "--steps") {
      o.decode.steps = number(name, value(), 1, kLineUnits);
    } else {
      throw UsageError{"unknown option <" + std::string(arg) + ">"};
    }
    if (inline_value && (name == "--less" || name == "--strict"))
      throw UsageError{std::string(name) + " takes no value"};
  }
  if (o.outputs.empty()) o.outputs.push_back({"less", "-"});
  if (std::count_if(o.outputs.begin(), o.outputs.end(),
                    [](const Output& out) { return out.path == "-"; }) > 1)
    throw UsageError{"only one form can go to standard output"};
  return o;
}

bool read_all(const std::optional<std::string>& path, std::vector<unsigned char>& bytes,
              std::string& why) {
  const bool use_stdin = !path || *path == "-";
  std::FILE* f = use_stdin ? stdin : std::fopen(path->c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  unsigned char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  if (!ok) why = std::strerror(errno);
  if (!use_stdin) std::fclose(f);
  return ok;
}

std::unique_ptr<Renderer> renderer_for(const std::string& form) {
  if (form == "less") return make_less_renderer();
  if (form == "html") return make_html_renderer();
  return make_pdf_renderer();
}

// The faults and the skipped codes in the order of the stream, or the count
// of skipped codes where they are not listed.
void report(const std::string& name, const Decoded& decoded, bool strict) {
  std::vector<Note> notes = decoded.faults;
  notes.insert(notes.end(), decoded.skipped.begin(), decoded.skipped.end());
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) { return a.offset < b.offset; });
  for (const Note& note : notes)
    std::cerr << "tavix-view: " << name << ": offset " << note.offset << ": " << note.text << "\n";
  if (!strict && decoded.skipped_count > 0)
    std::cerr << "tavix-view: " << name << ": " << decoded.skipped_count << " printer code"
              << (decoded.skipped_count == 1 ? "" : "s") << " skipped (--strict lists them)\n";
}

// Writes one form; on failure says why on the error stream.
bool write_form(const Output& out, const Document& doc) {
  std::unique_ptr<Renderer> renderer = renderer_for(out.form);
  std::string why;
  bool ok;
  if (out.path == "-") {
    ok = renderer->render(doc, std::cout, why);
  } else {
    std::ofstream file(out.path, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "tavix-view: cannot write " << out.path << ": " << std::strerror(errno) << "\n";
      return false;
    }
    ok = renderer->render(doc, file, why);
    file.close();
    ok = ok && !file.fail();
  }
  if (!ok)
    std::cerr << "tavix-view: cannot write " << (out.path == "-" ? "standard output" : out.path)
              << ": " << (why.empty() ? "write error" : why) << "\n";
  return ok;
}

int run(int argc, char** argv) {
  std::optional<Options> options;
  try {
    options = parse(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "tavix-view: " << e.text << "\nTry 'tavix-view --help'.\n";
    return kTroubleStatus;
  }
  if (!options) return 0;
  const std::string name =
      options->input && *options->input != "-" ? *options->input : "standard input";

  for (const Output& out : options->outputs) {
    if (out.form == "pdf" && !make_pdf_renderer()) {
      std::cerr << "tavix-view: --pdf is not available: this tavix-view was built without "
                   "cairo\n";
      return kTroubleStatus;
    }
  }

  std::vector<unsigned char> bytes;
  std::string why;
  if (!read_all(options->input, bytes, why)) {
    std::cerr << "tavix-view: cannot read " << name << ": " << why << "\n";
    return kTroubleStatus;
  }

  Decoded decoded = decode(bytes, options->decode);
  decoded.doc.title = name;
  report(name, decoded, options->decode.strict);
  for (const Output& out : options->outputs)
    if (!write_form(out, decoded.doc)) return kTroubleStatus;
  const bool faulty =
      !decoded.faults.empty() || (options->decode.strict && decoded.skipped_count > 0);
  return faulty ? kFaultStatus : 0;
}

}  // namespace
}  // namespace tavix::view

int main(int argc, char** argv) { return tavix::view::run(argc, argv); }
