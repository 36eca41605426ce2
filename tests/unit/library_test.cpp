// library_test.cpp -- tavix::format against the program: the golden cases run
// one after the other in this process give the bytes, the status and the
// files written that the program gives them; the messages are kept with
// their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tavix.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cases about the file system itself: output files that can't be written,
// devices read as files.  They run with file_system, the document in memory.
const std::set<std::string> FILE_SYSTEM_CASES = {
    "entry/output-close-fails", "entry/output-error", "entry/output-folder", "input/read-error",
    "map/unwritable"};
// Reads the process's own standard input as a device (/dev/stdin), which a
// run in memory can't give it.
const std::set<std::string> DEVICE_CASES = {"source/search-path-devices"};

// The expected files name the data folder of the default prefix (.so's last
// place to look); a build for another prefix names its own there.
std::string for_this_prefix(std::string s) {
  const std::string from = "/usr/local/share/tavix", to = TAVIX_TEST_DATADIR;
  if (from == to) return s;
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

struct Case {
  tavix::Request request;
  std::string out, err;
  int status = 0;
  std::map<std::string, std::string> written;  // expect.NAME
};

Case load(const fs::path& dir) {
  Case c;
  c.request.arguments = {"in.txt"};
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), dir).generic_string();
    const std::string bytes = slurp(e.path());
    if (rel == "out") c.out = for_this_prefix(bytes);
    else if (rel == "err") c.err = for_this_prefix(bytes);
    else if (rel == "status") c.status = std::stoi(bytes);
    else if (rel == "stdin") c.request.keyboard = bytes;
    else if (rel == "args") {
      c.request.arguments.clear();
      std::istringstream lines(bytes);
      for (std::string line; std::getline(lines, line);)
        if (!line.empty()) c.request.arguments.push_back(line);
    } else if (rel.rfind("expect.", 0) == 0) {
      c.written[rel.substr(7)] = for_this_prefix(bytes);
    } else {
      c.request.files[rel] = bytes;
    }
  }
  return c;
}

std::vector<std::string> areas() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(TAVIX_CASES)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenInMemory : public testing::TestWithParam<std::string> {};

TEST_P(GoldenInMemory, SameBytesAsTheProgram) {
  std::vector<fs::path> cases;
  for (const auto& e : fs::directory_iterator(fs::path(TAVIX_CASES) / GetParam()))
    if (fs::exists(e.path() / "in.txt")) cases.push_back(e.path());
  std::sort(cases.begin(), cases.end());
  for (const fs::path& dir : cases) {
    const std::string name = GetParam() + "/" + dir.filename().string();
    // The cases with an environment of their own set the search path.
    if (DEVICE_CASES.count(name) || fs::exists(dir / "env")) continue;
    SCOPED_TRACE(name);
    Case c = load(dir);
    c.request.file_system = FILE_SYSTEM_CASES.count(name) > 0;
    const tavix::Result r = tavix::format(c.request);
    EXPECT_EQ(r.output, c.out);
    EXPECT_EQ(r.errors, c.err);
    EXPECT_EQ(r.status, c.status);
    for (const auto& [file, bytes] : c.written) {
      auto it = r.written.find(file);
      ASSERT_NE(it, r.written.end()) << file;
      EXPECT_EQ(it->second, bytes) << file;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, GoldenInMemory, testing::ValuesIn(areas()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

using Level = tavix::Message::Level;

// The messages keep their places whether or not --where shows them; the
// place of a sourced file's line is that file's, the fatal end is an error.
TEST(Format, MessagesWithTheirPlaces) {
  tavix::Request req;
  req.files["in.txt"] = "text\n.xx\n.so part.txt\n.so gone.txt\n";
  req.files["part.txt"] = "one\n.xy\n";
  for (bool where : {false, true}) {
    req.arguments = {"in.txt"};
    if (where) req.arguments.insert(req.arguments.begin(), "--where");
    const tavix::Result r = tavix::format(req);
    ASSERT_EQ(r.messages.size(), 3u) << r.errors;
    EXPECT_EQ(r.messages[0].file, "in.txt");
    EXPECT_EQ(r.messages[0].line, 2);
    EXPECT_EQ(r.messages[0].level, Level::warning);
    EXPECT_EQ(r.messages[0].text, "UNKNOWN COMMAND: <.xx\n>");
    EXPECT_EQ(r.messages[1].file, "part.txt");
    EXPECT_EQ(r.messages[1].line, 2);
    EXPECT_EQ(r.messages[1].text, "UNKNOWN COMMAND: <.xy\n>");
    EXPECT_EQ(r.messages[2].level, Level::error);
    EXPECT_EQ(r.messages[2].text, "Can't open <GONE.TXT>");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors.find("in.txt:2: UNKNOWN") != std::string::npos, where) << r.errors;
  }
}

// An expression's echo and caret belong to its message; a command-line file
// that can't be opened is a message without a place.
TEST(Format, ContinuedAndUnplacedMessages) {
  tavix::Request req;
  req.arguments = {"in.txt", "missing.txt"};
  req.files["in.txt"] = ".sp 2+)\n";
  const tavix::Result r = tavix::format(req);
  ASSERT_EQ(r.messages.size(), 2u) << r.errors;
  // The echo is the line from the command's name, its line feed included.
  EXPECT_EQ(r.messages[0].text, "Ignoring expression (with error):\nsp 2+)\n\n     ^");
  EXPECT_EQ(r.messages[1].file, "");
  EXPECT_EQ(r.messages[1].line, 0);
  EXPECT_EQ(r.messages[1].text, "can't open <missing.txt>");
  EXPECT_EQ(r.messages[1].level, Level::error);
}

// Names not in the map go to the callback, once each; nothing is read from
// the file system unless asked, written files stay in memory, and the
// keyboard is standard input.
TEST(Format, FilesCallbackKeyboardAndWrittenFiles) {
  int asked = 0;
  tavix::Request req;
  req.arguments = {"}out.prn", "in.txt", "-k"};
  req.files["in.txt"] = ".so extra.txt\n.so extra.txt\n.so /etc/passwd\n";
  req.open = [&](const std::string& name) -> std::optional<std::string> {
    if (name != "extra.txt") return std::nullopt;
    asked++;
    return "From the callback.\n";
  };
  req.keyboard = "Typed.\n";
  const tavix::Result r = tavix::format(req);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.output, "");
  ASSERT_EQ(r.written.count("out.prn"), 1u);
  const std::string& page = r.written.at("out.prn");
  EXPECT_NE(page.find("From the callback.  From the callback.\r\r\nTyped."), std::string::npos)
      << page;
  EXPECT_NE(r.errors.find("Can't open </ETC/PASSWD>"), std::string::npos) << r.errors;
  EXPECT_EQ(r.status, 1);
}

// A fatal end returns from format with status 1; the next run is as fresh as
// a new process.
TEST(Format, FatalEndThenAFreshRun) {
  tavix::Request loop;
  loop.arguments = {"in.txt"};
  loop.files["in.txt"] = ".de m\n.m\n.;;\n.m\n";
  tavix::Request plain;
  plain.arguments = {"in.txt"};
  plain.files["in.txt"] = "Some text.\n";
  const tavix::Result alone = tavix::format(plain);
  const tavix::Result fatal = tavix::format(loop);
  EXPECT_EQ(fatal.status, 1);
  ASSERT_FALSE(fatal.messages.empty());
  EXPECT_EQ(fatal.messages.back().level, Level::error);
  const tavix::Result again = tavix::format(plain);
  EXPECT_EQ(again.output, alone.output);
  EXPECT_EQ(again.errors, alone.errors);
  EXPECT_EQ(again.status, 0);
}

// The page length a run ended with, for a viewer: the start value, the
// document's .pl, and that of a run ended by a fatal message.
TEST(Format, PageLengthTheRunEndedWith) {
  const struct {
    const char* document;
    int lines;
  } cases[] = {{"Some text.\n", 66}, {".pl 20\nSome text.\n", 20}, {".pl 30\n.ab stop\n", 30}};
  for (const auto& c : cases) {
    tavix::Request req;
    req.arguments = {"in.txt"};
    req.files["in.txt"] = c.document;
    EXPECT_EQ(tavix::format(req).page_length, c.lines) << c.document;
  }
}

// Two threads formatting at once get what one run after the other gets:
// the runs of the process are made one at a time (format holds a lock for
// the length of a run), whichever thread asks.
TEST(Format, TwoThreadsAtOnce) {
  tavix::Request a;
  a.arguments = {"--where", "in.txt"};
  a.files["in.txt"] = ".de m\n.xx\n.;;\nSome words to fill.\n.m\n.sp 2+)\nMore words.\n";
  tavix::Request b;
  b.arguments = {"in.txt", "-k"};
  b.files["in.txt"] = ".ce\nA centred title\n.ll 30\nText that fills a narrow measure, line after line.\n";
  b.keyboard = "Typed at the keyboard.\n";
  const tavix::Result want_a = tavix::format(a);
  const tavix::Result want_b = tavix::format(b);
  auto same = [](const tavix::Result& got, const tavix::Result& want) {
    return got.output == want.output && got.errors == want.errors && got.status == want.status &&
           got.messages.size() == want.messages.size();
  };
  std::atomic<int> wrong{0};
  auto worker = [&](const tavix::Request& req, const tavix::Result& want) {
    for (int i = 0; i < 20; i++)
      if (!same(tavix::format(req), want)) wrong++;
  };
  std::thread one(worker, std::cref(a), std::cref(want_a));
  std::thread two(worker, std::cref(b), std::cref(want_b));
  one.join();
  two.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The document "-" is the keyboard; a fatal end while it is read leaves it
// to the run's streams, which close it once.
TEST(Format, FatalEndInTheKeyboardDocument) {
  tavix::Request req;
  req.arguments = {"-"};
  req.keyboard = "Some text.\n.ab stop\n";
  const tavix::Result fatal = tavix::format(req);
  EXPECT_EQ(fatal.status, 1);
  ASSERT_FALSE(fatal.messages.empty());
  EXPECT_EQ(fatal.messages.back().text, "stop");
  EXPECT_EQ(tavix::format(req).errors, fatal.errors);
}

}  // namespace
