// entry.cpp -- the program's run: the banner, the choice of the output, the
// arguments in their order (options, keyboard input, input files), the
// flushes at the end of each file and of the run, and the fatal exit.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "format/format.h"
#include "output/output.h"
#include "platform/platform.h"

static void gloss(tavix::Engine& e);  // -G glossary page of translations

namespace {
// The banner, also the answer to --version; the build gives the version.
constexpr const char* BANNER = "TAVIX v" TAVIX_VERSION "; MS-DOS, Sep 03 1989\n";

// Where `make install` puts the manual (printer.txt: TAVIX_DATADIR,
// platform.h); the build passes the installed path.
#ifndef TAVIX_DOCDIR
#define TAVIX_DOCDIR "/usr/local/share/doc/tavix"
#endif

constexpr const char* HELP =
    "Usage: tavix ARGUMENT...\n"
    "Formats TAVIX source documents for a line printer.  The arguments are\n"
    "handled in the order given; all input files form one document.\n"
    "\n"
    "  FILE      format FILE\n"
    "  -         format the document read from standard input\n"
    "  -M        list the macros defined so far (on standard error)\n"
    "  -I        list the named strings defined so far\n"
    "  -R        list the number registers\n"
    "  -G        print a glossary page of the translated characters\n"
    "  -F        write one form feed to the output\n"
    "  -S        ring the bell and wait for a key before each page\n"
    "  -On-m     print only pages n to m (-O5, -O5-9, -O5-, -O-9)\n"
    "  -Nn       number the next page n\n"
    "  -x        any other letter: format what is typed at the keyboard,\n"
    "            prompted with the letter, up to end of input (Ctrl-D)\n"
    "  }NAME     write the output to the file NAME instead of standard output\n"
    "  )         write the output to the printer (/dev/lp0)\n"
    "  --utf8    read every input of the run as UTF-8 text\n"
    "  --cp437   read every input of the run in the printer's code page 437\n"
    "  --where   begin every message about the input with FILE:LINE:\n"
    "  --lint    check the document: write no output, show every message with\n"
    "            FILE:LINE: and warnings about likely mistakes, exit 1 if any\n"
    "  --safe    for documents from elsewhere: .so reads only below the\n"
    "            document's folder and the search path, no output file is\n"
    "            written, nothing is asked at the keyboard\n"
    "  --form-feeds  end every page with a form feed (whatever .ff says), for\n"
    "            tavix-view to show the document's own pages\n"
    "  --quiet   leave out the banner and the progress messages\n"
    "  --pdf FILE, --html FILE, --png PREFIX  run the output through tavix-view\n"
    "            into that form (--paper SIZE and --dpi N are passed on to it)\n"
    "  --map FILE  write to FILE, for every printed line, the offset of its first\n"
    "            byte in the output and the input line it prints: OFFSET FILE:LINE\n"
    "  --help    show this help and exit\n"
    "  --version show the version line and exit\n"
    "\n"
    "The formatted bytes go to standard output; redirect them to a file or\n"
    "a printer, or look at them with tavix-view:\n"
    "  tavix letter.txt > letter.prn\n"
    "  tavix --form-feeds letter.txt | tavix-view | less\n"
    "The banner, progress messages, warnings and listings go to standard error.\n"
    ".so looks for its file in the current folder, the folder of the file that\n"
    "holds the .so, each folder of TAVIX_PATH (colon-separated), then\n"
    TAVIX_DATADIR ".\n"
    "Exit status 0 on success; 1 when an input or .so file could not be opened\n"
    "or read, the output failed, a fatal error ended the run, or --lint\n"
    "reported anything; 141, without a message, when the reader of the output\n"
    "pipe went away (| head).\n"
    "\n"
    "Manual: man tavix, and " TAVIX_DOCDIR "/manual.md\n";
}  // namespace

// The long options that act on the whole run wherever they stand: --help and
// --version answer at once without reading anything (the first of them
// given), --where and --lint choose how messages are written (--lint wins),
// --form-feeds ends every page with a form feed, --utf8 and --cp437 say how
// every input of the run is read (they exclude each other), --quiet leaves
// out the banner and the progress messages, --map FILE writes the line map
// to FILE, --pdf FILE, --html FILE and --png PREFIX run the formatted stream
// through tavix-view into those forms (with --paper and --dpi passed on to
// it).  Any other argument that begins with "--" and a letter is no
// option of this program: a usage error.
struct Run::RunOptions {
  const char* answer = nullptr;  // the text that answers --help or --version
  WhereMode where = WhereMode::plain;
  bool form_feeds = false;
  bool safe = false;
  bool quiet = false;
  Charset charset = Charset::Ascii7;
  bool charsets_clash = false;   // both --utf8 and --cp437 given
  std::string unknown;           // the first long option that is none of these
  const char* map = nullptr;     // the file of --map
  bool map_unnamed = false;      // --map given last, without its file
  // The arguments for tavix-view: its forms (--pdf FILE, ...) and the
  // settings passed on (--paper SIZE, --dpi N), in their order.
  std::vector<std::string> viewer;
  bool viewer_forms = false;     // --pdf, --html or --png given
  std::string unvalued;          // the first of them given last, without its word
  int others = 0;                // arguments that are none of these
  std::vector<bool> taken;       // by argument index: a whole-run option
};

namespace {
using RunOptions = Run::RunOptions;

// True when arg is one of those options; its effect is added to o.
bool run_option(const char* arg, RunOptions& o) {
  if (std::strcmp(arg, "--help") == 0) {
    if (!o.answer) o.answer = HELP;
  } else if (std::strcmp(arg, "--version") == 0) {
    if (!o.answer) o.answer = BANNER;
  } else if (std::strcmp(arg, "--lint") == 0) {
    o.where = WhereMode::lint;
  } else if (std::strcmp(arg, "--where") == 0) {
    if (o.where == WhereMode::plain) o.where = WhereMode::where;
  } else if (std::strcmp(arg, "--form-feeds") == 0) {
    o.form_feeds = true;
  } else if (std::strcmp(arg, "--safe") == 0) {
    o.safe = true;
  } else if (std::strcmp(arg, "--quiet") == 0) {
    o.quiet = true;
  } else if (std::strcmp(arg, "--utf8") == 0 || std::strcmp(arg, "--cp437") == 0) {
    const Charset cs = arg[2] == 'u' ? Charset::Utf8 : Charset::Cp437;
    if (o.charset != Charset::Ascii7 && o.charset != cs) o.charsets_clash = true;
    o.charset = cs;
  } else if (arg[0] == '-' && arg[1] == '-' && std::isalpha(static_cast<unsigned char>(arg[2]))) {
    if (o.unknown.empty()) o.unknown = arg;
  } else {
    return false;
  }
  return true;
}

// The long options of tavix-view that the formatter passes on, each with a
// word: the form's file (or the images' prefix), the paper, the resolution.
bool viewer_option(const std::string& name) {
  return name == "--pdf" || name == "--html" || name == "--png" || name == "--paper" ||
         name == "--dpi";
}

RunOptions run_options(int argc, char** argv) {
  RunOptions o;
  o.taken.assign(static_cast<size_t>(argc), false);
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (viewer_option(name)) {
      o.taken[static_cast<size_t>(i)] = true;
      std::string value;
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
        o.taken[static_cast<size_t>(i)] = true;
      } else {
        if (o.unvalued.empty()) o.unvalued = name;
        continue;
      }
      o.viewer.push_back(name);
      o.viewer.push_back(value);
      if (name != "--paper" && name != "--dpi") o.viewer_forms = true;
    } else if (std::strcmp(argv[i], "--map") == 0) {
      // The word after it is the map's file.
      o.taken[static_cast<size_t>(i)] = true;
      if (i + 1 < argc) {
        o.map = argv[++i];
        o.taken[static_cast<size_t>(i)] = true;
      } else {
        o.map_unnamed = true;
      }
    } else if (run_option(argv[i], o)) {
      o.taken[static_cast<size_t>(i)] = true;
    } else {
      o.others++;
    }
  }
  return o;
}

constexpr size_t ERRBUFFER = 1 << 13;
}  // namespace

// Progress messages and the banner are left out by --lint and --quiet.
bool Run::progress() const { return !lint_mode() && !quiet_run; }

// "Error on writing <name>: reason", once per run; the reason is that of the
// first write that failed, else err.
void Run::report_write_error(int err) {
  if (faults.write_reported) return;
  faults.write_reported = true;
  if (e_.printer.output_error() != 0) err = e_.printer.output_error();
  unplaced_message(true, "Error on writing <%s>: %s\n", faults.output.c_str(),
                   std::strerror(err != 0 ? err : EIO));
}

void Run::open_error(const char* name, int err) {
  std::string msg = std::string("Error on opening <") + name + ">: " + std::strerror(err) + "\n";
  exitm(msg.c_str());
}

// The first output argument chooses the output file, before any argument is
// handled (progress messages and -F then go to the right place).
void Run::choose_output(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (arg[0] == ')') arg = "}prn";
    if (arg[0] != '}') continue;
    const char* name = arg + 1;
    if (lint_mode()) return;  // --lint writes no output
    if (safe) {
      // The output stays standard output: a document from elsewhere may be
      // run with arguments from elsewhere too.
      unplaced_message(false, "--safe: no output file is written; <%s> ignored\n", argv[i]);
      faults.refused = true;
      continue;
    }
    if (progress()) std::fprintf(e_.platform.console_err(), "Opening output file <%s>\n", name);
    errno = 0;
    FILE* f = e_.platform.open_output(name);
    if (!f) open_error(name, errno != 0 ? errno : EIO);
    e_.printer.use_output_file(f);
    faults.output = name;
    return;
  }
}

namespace {
// -N: the number of the next page, 1 to 9999.
void start_page(tavix::Engine& e, const char* digits) {
  long n = std::strtol(digits, nullptr, 10);
  if (n < 1) n = 1;
  if (n > 9999) n = 9999;
  e.filler.Brk();
  e.page.start_numbering(n);
}

}  // namespace

// Carries out one command-line option ("-" and a letter, in either case).
void Run::option(const char* arg) {
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  switch (letter) {
    case 'M': e_.definitions.showm(0); break;
    case 'F': e_.printer.form_feed_now(); break;
    case 'G':
      gloss(e_);
      break;
    case 'I': e_.definitions.showit(); break;
    case 'R': e_.definitions.showr(); break;
    case 'S':
      if (!lint_mode()) e_.page.set_pagestop(1);  // nothing is printed to wait for
      break;
    case 'O':
      range(e_, arg + 2);
      break;
    case 'N':
      start_page(e_, arg + 2);
      break;
    default:  // keyboard input, prompted with the letter
      e_.input.keyboard_on(letter);
      e_.input.dolns();
      if (progress())
        std::fprintf(e_.platform.console_err(), "End of keyboard input <%c>\n", letter);
      else
        close_prompt_line();
      e_.input.keyboard_off();
      break;
  }
}

namespace {
// The pending partial line at the end of a file: padded when it is centred
// or right-adjusted, then output.
void flush_file_end(tavix::Engine& e) {
  Filler& f = e.filler;
  if (e.page.vlineno() > 0 || f.outbuf()[0]) {
    f.pad_file_end();
    f.Brk();
  }
}

}  // namespace

// Formats one document named on the command line; "-" is standard input,
// named <stdin> by the messages about it.
void Run::input_file(const char* arg) {
  const bool from_stdin = std::strcmp(arg, "-") == 0;
  const char* name = from_stdin ? "stdin" : arg;
  Input& input = e_.input;
  if (!input.open_document(name, from_stdin ? e_.platform.open_stdin_document()
                                            : e_.platform.open_input(name))) {
    unplaced_message(true, "can't open <%s>\n", name);
    faults.open_failed = true;
    return;
  }
  if (from_stdin)
    where_begin("<stdin>", "");
  else
    where_begin(name, name);
  input.dolns();
  flush_file_end(e_);
  if (progress()) std::fprintf(e_.platform.console_err(), "Done processing <%s>\n", name);
  input.close_document();
}

namespace {
// Whether the argument gives the run input: a file, "-" (standard input) or
// a keyboard letter; not an output argument nor one passed over.
bool gives_input(const char* arg) {
  if (arg[0] == '>' || arg[0] == '}' || arg[0] == ')') return false;
  if (arg[0] != '-' || arg[1] == 0) return true;
  return std::strchr("MFGIRSON", std::toupper(static_cast<unsigned char>(arg[1]))) == nullptr;
}

// -O, -N and -S act on the pages still to come: after the last input they
// act on none, which is told rather than passed over in silence.
void after_last_input(Run& run, const char* arg) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
  if (letter != 'O' && letter != 'N' && letter != 'S') return;
  run.unplaced_message(false,
                       "<%s> comes after the last input and acts on none of its pages; "
                       "give it before the file\n",
                       arg);
}
}  // namespace

// The end macro, the text still pushed back, and the last page.
void Run::end_of_run() {
  Page& page = e_.page;
  if (const char* em = e_.traps.emstring(); em[0]) {
    if (char* body = e_.definitions.macq1(em))
      e_.input.pbstr(body);
    else
      lint_missing_macro("end", em);
  }
  Input& input = e_.input;
  input.dolns();
  while (input.binp() > 0) input.dolns();
  // A partly filled line left by the end macro or a trap macro when the last
  // page has just been finished is output too: it begins one more page
  // rather than being dropped.  Only one such extra page is begun, so that
  // trap macros that leave text on every page can't make the run endless.
  bool extra_page = false;
  while (input.binp() > 0 || page.vlineno() < page.footloc() || (e_.filler.outpos() != 0 && !extra_page)) {
    if (input.binp() <= 0 && page.vlineno() >= page.footloc()) extra_page = true;
    e_.filler.Brk();
    input.dolns();
    // A diversion still being collected would take every line advance of the
    // final spacing and the page would never end: it is ended here, with a
    // warning, and its text is kept as a macro.
    e_.diversions.enddiv_at_end();
    page.space(135);
  }
  lint_modes("document");
}

// The output's reader has gone (EPIPE): nothing more is written, and the
// run ends quietly.
static bool reader_gone(tavix::Engine& e, int err) { return (e.printer.output_error() != 0 ? e.printer.output_error() : err) == EPIPE; }

void Run::exitm(const char* msg) {
  if (*msg) error_message("%s", msg);
  if (int err = e_.printer.close_output_file(); err != 0 && !reader_gone(e_, err))
    report_write_error(err);
  e_.printer.close_map();
  std::fflush(e_.platform.console_err());
  // The run ends in tavix_main, which returns 1: a program that embeds the
  // formatter runs many documents in one process (each with an engine of its
  // own).
  throw FatalExit{};
}

void Run::open_failed() { faults.open_failed = true; }

void Run::safe_refused() { faults.refused = true; }

void Run::end_for_closed_pipe() {
  e_.printer.close_output_file();
  e_.printer.close_map();
  std::fflush(e_.platform.console_err());
  throw FatalExit{PIPE_CLOSED_STATUS};
}

void Run::check_output() {
  if (e_.printer.output_failed()) {
    if (reader_gone(e_, errno)) end_for_closed_pipe();
    report_write_error(errno);
    exitm("");
  }
}

// A run of digits of -O as a page number: the whole number (0 when there are
// no digits; one too large for the page counter counts as its largest, no
// page reaching it); s is left after it.
static int64_t page_number(const char*& s) {
  int64_t n = 0;
  while (*s >= '0' && *s <= '9') {
    const int digit = *s++ - '0';
    n = n > (NOLASTPAGE - digit) / 10 ? NOLASTPAGE : n * 10 + digit;
  }
  return n;
}

void range(tavix::Engine& e, const char* s) {
  Page& page = e.page;
  int64_t a = page_number(s);
  if (a != 0) page.print_from(a);
  if (*s == '-') {
    s++;
    int64_t b = page_number(s);
    if (b != 0) page.print_to(b);
  } else {
    page.print_to(page.firstpage());
  }
}

static void gloss(tavix::Engine& e) {
  char head1[] = "GLOSSARY:";
  char head2[] = "USE     <GET>";
  Page& page = e.page;
  page.put(head1);
  page.put(head2);
  Printer& printer = e.printer;
  int16_t f = printer.tfval();
  char marked = static_cast<char>(f | 0x80);
  printer.use_translation_flag(static_cast<signed char>(marked));
  char line[13];
  std::memset(line, ' ', 12);
  line[0] = static_cast<char>(f);
  line[8] = '<';
  line[9] = marked;
  line[11] = '>';
  line[12] = 0;
  for (int c = 32; c <= 126; c++) {
    if (!printer.has_translation(static_cast<char>(c))) continue;
    line[1] = static_cast<char>(c);
    line[10] = static_cast<char>(c);
    page.put(line);
  }
  printer.use_translation_flag(f);
  e.filler.Brk();
  page.space(135);
}

// --pdf, --html, --png: the formatted stream, with a form feed ending every
// page and the form length told, goes to tavix-view instead of standard
// output.
void Run::start_view(int argc, char** argv, const RunOptions& run) {
  if (!run.viewer_forms) exitm("--paper and --dpi go with --pdf, --html or --png\n");
  if (lint_mode()) exitm("--lint writes no output: --pdf, --html and --png can't be given with it\n");
  for (int i = 1; i < argc; i++)
    if (!run.taken[static_cast<size_t>(i)] && (argv[i][0] == '}' || argv[i][0] == ')'))
      exitm("--pdf, --html and --png write their own files: no output argument can go with "
            "them\n");
  std::string why;
  FILE* f = e_.platform.start_viewer(run.viewer, &why);
  if (!f) exitm(("tavix: " + why + "\n").c_str());
  e_.printer.use_output_file(f);
  faults.output = "tavix-view";
  e_.page.set_form_feeds(true);
}

int Run::run_main(int argc, char** argv) {
  const RunOptions run = run_options(argc, argv);
  if (!run.unknown.empty()) {
    unplaced_message(true, "tavix: unknown option '%s'\nTry 'tavix --help' for more information.\n",
                     run.unknown.c_str());
    std::fflush(e_.platform.console_err());
    return 1;
  }
  if (run.answer) {
    std::fputs(run.answer, e_.platform.console_out());
    return std::fflush(e_.platform.console_out()) == 0 ? 0 : 1;
  }
  set_where_mode(run.where);
  e_.page.set_form_feeds(run.form_feeds);
  quiet_run = run.quiet;
  e_.input.set_charset(run.charset);
  faults = RunFaults{};
  safe = run.safe;
  e_.platform.guard_closed_stdin();
  if (FILE* out = e_.platform.console_out()) unbuffered_output(out);
  e_.platform.count_errors();  // messages count toward the runaway bound on output
  std::setvbuf(e_.platform.console_err(), nullptr, _IOFBF, ERRBUFFER);
  if (progress()) std::fputs(BANNER, e_.platform.console_err());
  // --lint writes nothing: the printer bytes are counted and dropped.
  if (lint_mode()) e_.printer.use_output_file(nullptr);
  // The whole-run options say how to run; alone they give no document, and
  // the run is a usage error as with no argument at all.
  if (run.others == 0) exitm("USAGE:  TAVIX file1\n  more than one file OK\n");
  if (run.charsets_clash) exitm("--utf8 and --cp437 can't be given together\n");
  if (run.map_unnamed) exitm("--map needs the name of a file\n");
  if (!run.unvalued.empty())
    exitm((run.unvalued + (run.unvalued == "--paper" ? " needs a paper size\n"
                           : run.unvalued == "--dpi" ? " needs a number\n"
                                                     : " needs the name of a file\n"))
              .c_str());
  if (!run.viewer.empty() && safe) {
    // tavix-view would write files: under --safe the output stays standard
    // output.
    unplaced_message(false, "--safe: no output file is written; --pdf, --html and --png "
                            "ignored\n");
    faults.refused = true;
  } else if (!run.viewer.empty()) {
    start_view(argc, argv, run);
  }
  choose_output(argc, argv);
  if (run.map && safe) {
    // No file but the output is written under --safe, the map's neither.
    unplaced_message(false, "--safe: no output file is written; <--map %s> ignored\n", run.map);
    faults.refused = true;
  } else if (run.map) {
    errno = 0;
    if (!e_.printer.open_map(run.map)) open_error(run.map, errno != 0 ? errno : EIO);
  }
  int last_input = 0;
  for (int i = 1; i < argc; i++)
    if (!run.taken[static_cast<size_t>(i)] && gives_input(argv[i])) last_input = i;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    // Output arguments and the whole-run options have had their effect.
    if (arg[0] == '>' || arg[0] == '}' || arg[0] == ')' || run.taken[static_cast<size_t>(i)])
      continue;
    if (progress()) std::fprintf(e_.platform.console_err(), "Now processing <%s>\n", arg);
    if (arg[0] == '-' && arg[1] != 0) {
      if (last_input > 0 && i > last_input) after_last_input(*this, arg);
      option(arg);
    } else {
      input_file(arg);
    }
  }
  end_of_run();
  // The exit status tells whether every byte reached the output and every
  // input file was read.
  int status = faults.open_failed || faults.refused || e_.input.input_failed() ? 1 : 0;
  // --lint: 1 when anything was reported.
  if (lint_mode() && messages_reported() > 0) status = 1;
  if (int err = e_.printer.close_output_file()) {
    if (reader_gone(e_, err)) {
      e_.printer.close_map();
      std::fflush(e_.platform.console_err());
      return PIPE_CLOSED_STATUS;
    }
    report_write_error(err);
    status = 1;
  }
  if (int err = e_.printer.close_map()) {
    unplaced_message(true, "Error on writing <%s>: %s\n", e_.printer.map_name().c_str(),
                     std::strerror(err));
    status = 1;
  }
  std::fflush(e_.platform.console_err());
  return status;
}

int tavix_main(int argc, char** argv) {
  auto engine = std::make_unique<tavix::Engine>();
  return tavix_main(*engine, argc, argv);
}

int tavix_main(tavix::Engine& engine, int argc, char** argv) {
  int status;
  try {
    status = engine.run.run_main(argc, argv);
  } catch (const FatalExit& e) {
    status = e.status;  // the message is written and the output flushed
  }
  // With --pdf, --html or --png the run's status is the worse of the
  // formatter's and tavix-view's; a viewer that ended early (a file it can't
  // write) closed the pipe, and its own status tells why.
  const int view = engine.platform.wait_viewer();
  if (view >= 0) {
    if (status == PIPE_CLOSED_STATUS && view != 0)
      status = view;
    else if (view > status)
      status = view;
    std::fflush(engine.platform.console_err());
  }
  return status;
}
