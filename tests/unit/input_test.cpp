// input_test.cpp -- character input, the line reader, argument records, the
// page range and the nesting bound of the line loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "platform/platform.h"
#include "start_state.h"

namespace {

// A temporary file holding the given bytes, opened for reading.
FILE* input_of(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// A fresh run whose document (named name) holds the given bytes; file is its
// stream.
struct Reading {
  explicit Reading(const std::string& bytes, const char* name = "") : file(input_of(bytes)) {
    in.open_document(name, file);
  }
  FreshEngine e;
  Input& in = e->input;
  FILE* file;
};

// Every character ngetc delivers up to the end of input.
std::vector<int> drain(Input& in) {
  std::vector<int> got;
  for (int c; (c = in.ngetc()) != -1;) got.push_back(c);
  return got;
}

// Every line fgets3 delivers up to the end of input.
std::vector<std::string> lines(Input& in) {
  std::vector<std::string> got;
  while (in.fgets3()) got.push_back(in.line());
  return got;
}

TEST(PushBack, LastPushedIsReadFirst) {
  Reading r("");
  r.in.pbstr("ab");
  r.in.putback('x');
  EXPECT_EQ(drain(r.in), (std::vector<int>{'x', 'a', 'b'}));
  r.in.pbstr("");
  EXPECT_EQ(r.in.binp(), 0);
}

TEST(PushBack, RegionHolds1999Characters) {
  Reading r("");
  for (int i = 0; i < 1999; i++) r.in.putback('a');
  EXPECT_EQ(r.in.binp(), 1999);
  EXPECT_EQ(fatal_end([&] { r.in.putback('a'); }), "Too many characters pushed back\n");
}

TEST(PushBack, HighBitSurvivesOnlyInPushedText) {
  Reading r("\xC1\xE2\n");
  r.in.putback(static_cast<char>(0xC1));
  EXPECT_EQ(drain(r.in), (std::vector<int>{static_cast<signed char>(0xC1), 'A', 'b', '\n'}));
}

// The mark of a patch line holds only while its period stays unread: the
// same bytes pushed again after it was read are text.
TEST(PushBack, PatchMarkLastsUntilRead) {
  Reading r("");
  r.in.set_charset(Charset::Cp437);
  r.in.pbstr("x.\xFE\xFE\n");
  r.in.mark_patch_line(r.in.pushback_top() - 1);
  EXPECT_FALSE(r.in.patch_line_next());  // the x comes first
  EXPECT_EQ(r.in.ngetc(), 'x');
  EXPECT_TRUE(r.in.patch_line_next());
  EXPECT_EQ(r.in.ngetc(), '.');
  r.in.putback('.');
  EXPECT_FALSE(r.in.patch_line_next());
  drain(r.in);
}

struct CrCase {
  const char* name;
  std::string pushed;  // pushed back, read first
  std::string file;
  std::vector<int> want;
};

TEST(Ngetc, CarriageReturnsAndEndOfFile) {
  const CrCase cases[] = {
      {"pushed CR LF is one newline", "\r\nx", "", {'\n', 'x'}},
      {"pushed lone CR stays", "\rA", "", {13, 'A'}},
      {"pushed CR before the end", "\r", "", {13}},
      {"pushed CR CR LF is one newline", "\r\r\nx", "", {'\n', 'x'}},
      {"pushed CR CR x", "\r\rx", "", {13, 13, 'x'}},
      {"pushed CR CR then file LF", "\r\r", "\ny", {'\n', 'y'}},
      {"file CRs are dropped", "", "a\r\nb\rc\r", {'a', '\n', 'b', 'c'}},
      {"byte 26 ends the file", "", "ab\x1A" "cd\n", {'a', 'b'}},
      {"pushed CR then file LF", "\r", "\nz", {'\n', 'z'}},
      {"pushed byte 26 is an end", "a\x1A" "b", "", {'a'}},
      {"file high bit cleared", "", "\xE1\xA0", {'a', ' '}},
  };
  for (const CrCase& k : cases) {
    Reading r(k.file);
    r.in.pbstr(k.pushed.c_str());
    EXPECT_EQ(drain(r.in), k.want) << k.name;
  }
}

// Under --utf8 a file's sequences and pushed-back bytes above 127 are
// characters 128 to 255; the byte 255 is one too, not the end of input.
TEST(Ngetc, PrinterCharactersUnderUtf8) {
  const CrCase cases[] = {
      {"file sequences", "", "Gr\xC3\xBC\xC3\x9F" "e\n", {'G', 'r', 0x81, 0xE1, 'e', '\n'}},
      // A stand-in "?" is followed by a column save and restore.
      {"cut sequence", "", "\xC3\n\xE2\x82", {'?', '^', '(', '^', ')', '\n', '?', '^', '(', '^', ')'}},
      {"pushed bytes", "\x81\xFF" "a", "", {0x81, 0xFF, 'a'}},
      {"pushed CR before the end", "\xFF\r", "", {0xFF, 13}},
      {"pushed CR before 255", "\r\xFF", "", {13, 0xFF}},
      {"pushed byte 26 is an end", "\xFF\x1A" "b", "", {0xFF}},
  };
  for (const CrCase& k : cases) {
    FreshEngine e;
    e->input.set_charset(Charset::Utf8);
    e->input.open_document("", input_of(k.file));
    e->input.pbstr(k.pushed.c_str());
    EXPECT_EQ(drain(e->input), k.want) << k.name;
  }
}

// Under --utf8 a broken sequence prints as "?" where it stands, and the ASCII
// bytes after it keep their place: the file is read through its read-ahead,
// as documents are, so that runs of plain bytes are taken at once.
TEST(Fgets3, BrokenUtf8FollowedByAscii) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"\xC3\xC3" "b\xA9\n", "??b?\n"},  // cut by a lead byte, then by b
      {"\xC3\xC3" "A\n", "??A\n"},
      {"\xC3" "abc def\n", "?abc def\n"},
      {"\xE2\x82" "abc\n", "?abc\n"},
      {"\xE2\x82\xC3" "ab\n", "??ab\n"},
      {"\xF0\x9F\xE2\x82" "z\n", "??z\n"},
      {"\xF0\x9F\x98" "xy\n", "?xy\n"},
      {"\xE2" "a\x82\xAC\n", "?a??\n"},
      {"\xE0\x80" "a\n", "??a\n"},             // overlong
      {"\xED\xA0" "a\n", "??a\n"},             // surrogate
      {"x \xC3\n" "y\n", "x ?\n"},            // cut by the newline
      {"\xC3\xBC" "ber \xC3" "x\xBC\n", "\x81" "ber ?x?\n"},
      {"ab\xEF\xBB\xBF" "c\n", "ab?c\n"},      // a mark after text is a character
  };
  for (const Case& k : cases) {
    FreshEngine e;
    FILE* f = input_of(k.in);
    e->platform.attach_reader(f);
    e->input.set_charset(Charset::Utf8);
    e->input.open_document("", f);
    ASSERT_NE(e->input.fgets3(), nullptr) << k.in;
    // Every "?" of these stands in for broken input: its zero-width mark
    // follows it.
    std::string want;
    for (const char* p = k.want; *p; p++) want += *p == '?' ? std::string("?^(^)") : std::string(1, *p);
    EXPECT_EQ(std::string(e->input.line()), want) << k.in;
  }
}

TEST(Ngetc, EndOfFileStaysEnded) {
  Reading r("a\x1A" "b");
  EXPECT_EQ(r.in.ngetc(), 'a');
  EXPECT_EQ(r.in.ngetc(), -1);
  EXPECT_EQ(r.in.ngetc(), -1);
  r.in.putback('q');  // pushed text is still read after the end
  EXPECT_EQ(r.in.ngetc(), 'q');
  EXPECT_EQ(r.in.ngetc(), -1);
}

TEST(Ngetc, CountsNewlinesOfFilesOnly) {
  Reading r("a\r\nb\nc");
  r.in.pbstr("\n\n");
  drain(r.in);
  EXPECT_EQ(r.in.inputlns(), 2);
  r.in.close_document();  // no input file at all: end of input
  EXPECT_EQ(r.in.ngetc(), -1);
}

TEST(Ngetc, ManyReturnsDoNotRecurse) {
  // Bytes 141 read as returns; a long run of them followed by a newline is
  // one newline, without one call level per byte.
  Reading r(std::string(200000, '\x8D') + "\nx");
  EXPECT_EQ(r.in.ngetc(), '\n');
  EXPECT_EQ(r.in.ngetc(), 'x');
}

struct LineCase {
  const char* name;
  std::string input;
  std::vector<std::string> want;
};

TEST(Fgets3, EscapesAndLineEnds) {
  const LineCase cases[] = {
      {"doubled escape is literal", "a\\\\b\n", {"a\\b\n"}},
      {"comment ends the line", "a \\\" note \\x\\ more\nb\n", {"a \n", "b\n"}},
      {"comment-only line", "\\\"x\n", {"\n"}},
      {"joined line, next char literal", "ab\\\n\\cd\n", {"ab\\cd\n"}},
      {"joined line keeps a newline", "ab\\\n\nc\n", {"ab\n", "c\n"}},
      {"name ended by newline", "[\\s\n]\n", {"[val\n", "]\n"}},
      {"string value re-read", "<\\t\\>\n", {"<(val)>\n"}},
      {"register before string", "\\r\\\n", {"42\n"}},
      {"read-only before string", "\\.x\\\n", {"2\n"}},
      {"last line without newline", "ab", {"ab"}},
      {"escape at end of input", "ab\\", {"ab"}},
      {"name cut off by end of input", "a \\s", {"a "}},
      {"name cut off by a byte 154", "a\\s\x9A" "b\n", {"a", "b\n"}},
      {"comment cut off by end of input", "a\\\"s", {"a\n"}},
      {"NUL bytes dropped", std::string("a\0b\x80" "c\n", 6), {"abc\n"}},
      {"join at end of input", "ab\\\n", {"ab"}},
      {"value with newline splits", "\\nl2\\z\n", {"x\n", "yz\n"}},
  };
  for (const LineCase& k : cases) {
    Reading r(k.input);
    // Definitions made directly: a string s, a string t whose value holds an
    // escape, a register r shadowing the string r, a string .x shadowed by
    // the read-only name.
    Definitions& defs = test_engine().definitions;
    auto define = [&defs](const char* name, const char* value) {
      size_t n = std::strlen(name), v = std::strlen(value);
      char* rec = defs.rec_alloc(sizeof(char*) + n + v + 2);
      std::memcpy(rec_name(rec), name, n + 1);
      std::memcpy(rec_name(rec) + n + 1, value, v + 1);
      defs.rec_link_behind(Head::SLINK, defs.front(Head::SLINK), rec);
    };
    define("s", "val");
    define("t", "(\\s\\)");
    define("r", "string");
    define(".x", "string");
    define("nl2", "x\ny");
    put16(defs.regist("r"), 42);
    EXPECT_EQ(lines(r.in), k.want) << k.name;
  }
}

TEST(Fgets3, LongLinesSplitAt254) {
  Reading r(std::string(300, 'a') + "\n");
  std::vector<std::string> got = lines(r.in);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(254, 'a'));
  EXPECT_EQ(got[1], std::string(46, 'a') + "\n");
}

TEST(Fgets3, ReadOnlyNames) {
  Reading r("\\.l\\ \\.p\\ \\.m3\\ \\.L\\ \\.u\\ \\.j\\ \\.o\\ \\#\\ \\.c\\\n\\.c\\ \\.F\\ \\.y\\\n",
            "DOC.TXT");
  EXPECT_EQ(lines(r.in), (std::vector<std::string>{"66 66 2 1 1 1 0 1 0\n", "1 DOC.TXT 0\n"}));
}

TEST(Fgets3, NamesAndAnswersAreBounded) {
  // A 400-character name keeps its first 255 characters; the prompt answer
  // at the end of standard input is empty and defines the name.
  std::string name(400, 'n');
  Reading r("<\\" + name + "\\>\n<\\" + name + "\\>\n");
  ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));
  testing::internal::CaptureStderr();
  std::vector<std::string> got = lines(r.in);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, (std::vector<std::string>{"<>\n", "<>\n"}));
  EXPECT_EQ(err, "\aPlease define <" + std::string(255, 'n') + ">:");
  char* def = test_engine().definitions.find2(std::string(255, 'n').c_str(), Head::SLINK);
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(def, "");
}

TEST(Fgets3, SelfReferenceFillsThePushBack) {
  Reading r("\\loop\\\n");
  size_t n = 4;
  Definitions& defs = test_engine().definitions;
  char* rec = defs.rec_alloc(sizeof(char*) + 2 * n + 2 + 2);
  std::memcpy(rec_name(rec), "loop", 5);
  std::memcpy(rec_name(rec) + 5, "\\loop\\", 7);
  defs.rec_link_behind(Head::SLINK, defs.front(Head::SLINK), rec);
  EXPECT_TRUE(ends_with_message(
      [&] { lines(r.in); },
      "^Runaway document: [0-9]+ escapes and macros expanded without reading input\n$"));
}

// Standard input reads the given bytes.
void stdin_of(const std::string& bytes) {
  char path[] = "/tmp/tavix-stdin-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ASSERT_TRUE(std::freopen(path, "rb", stdin));
  std::remove(path);
}

TEST(Keyboard, LongLinesArriveWhole) {
  // A typed line longer than the keyboard buffer arrives in pieces without
  // losing a character; the prompt comes once per typed line and again at
  // the end of input.
  Reading r("");
  stdin_of(std::string(600, 'k') + "\r\nx\n");
  r.in.keyboard_on('K');
  testing::internal::CaptureStderr();
  std::vector<int> got = drain(r.in);
  std::string err = testing::internal::GetCapturedStderr();
  r.in.keyboard_off();
  std::vector<int> want(600, 'k');
  want.insert(want.end(), {'\n', 'x', '\n'});
  EXPECT_EQ(got, want);
  EXPECT_EQ(err, "KKK");
  EXPECT_EQ(r.in.inputlns(), 2);
}

TEST(Keyboard, NulBytesAreDropped) {
  // A typed NUL is dropped and the rest of its line read; a long run of them
  // is no line of its own and brings no extra prompt.  A typed byte 255 is
  // the character 127, not the end of keyboard input, and the first line
  // with a byte above 127 is named once.
  Reading r("");
  stdin_of("ab" + std::string(1, '\0') + "cd\n" + std::string(100000, '\0') +
           "\n\x80x\xFF\n\xC1\n");
  long before = test_engine().platform.stdin_lines();  // standard input's lines run on
                                                          // over the tests
  r.in.keyboard_on('K');
  testing::internal::CaptureStderr();
  std::vector<int> got = drain(r.in);
  std::string err = testing::internal::GetCapturedStderr();
  r.in.keyboard_off();
  EXPECT_EQ(got, (std::vector<int>{'a', 'b', 'c', 'd', '\n', '\n', 'x', 127, '\n', 'A', '\n'}));
  EXPECT_EQ(err, "KKK<keyboard>: line " + std::to_string(before + 3) +
                     ": bytes above 127 read as 7-bit characters\nKK");
}

TEST(Fgets3, LongAnswerIsCut) {
  // The answer keeps 255 characters; the rest of its line is not taken as
  // the next answer.
  Reading r("\\q\\\n\\q2\\\n");
  stdin_of(std::string(300, 'a') + "\nnext\n");
  testing::internal::CaptureStderr();
  lines(r.in);
  testing::internal::GetCapturedStderr();
  char* q = test_engine().definitions.find2("q", Head::SLINK);
  char* q2 = test_engine().definitions.find2("q2", Head::SLINK);
  ASSERT_TRUE(q && q2);
  EXPECT_EQ(std::string(q), std::string(255, 'a'));
  EXPECT_STREQ(q2, "next");
}

// Under --utf8 the answer keeps 255 characters, however many bytes they
// take, and a sequence cut where the kept characters end is not told.
TEST(Fgets3, LongUtf8AnswerKeepsCharacters) {
  FreshEngine e;
  e->input.set_charset(Charset::Utf8);
  e->input.open_document("", input_of("\\q\\\n"));
  std::string typed;
  for (int i = 0; i < 300; i++) typed += "\xE2\x82\xAC\xC3\xBC";  // a euro sign, u-umlaut
  stdin_of(typed + "\n");
  testing::internal::CaptureStderr();
  lines(e->input);
  const std::string err = testing::internal::GetCapturedStderr();
  char* q = test_engine().definitions.find2("q", Head::SLINK);
  ASSERT_TRUE(q);
  std::string want;
  for (int i = 0; i < 127; i++) want += "?\x81";
  EXPECT_EQ(std::string(q), want + "?");
  EXPECT_EQ(err.find("malformed"), std::string::npos) << err;
}

struct ProcessCase {
  const char* line;
  int count;
  std::vector<const char*> words;  // words 0 .. count
};

TEST(Process, SplitsWordsAndQuotes) {
  const ProcessCase cases[] = {
      {"mac a \"b c\" d\n", 3, {"mac", "a", "b c", "d"}},
      {"mac \"\" x\n", 2, {"mac", "", "x"}},
      {"mac\t\"open quote\n", 1, {"mac", "open quote"}},
      {"mac 1 2 3 4 5 6 7 8 9 10 11\n", 9, {"mac", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"mac\n", 0, {"mac"}},
  };
  FreshEngine e;
  for (const ProcessCase& k : cases) {
    e->input.set_line(k.line);
    ArgRec rec;
    EXPECT_EQ(e->input.process(&rec), k.count) << k.line;
    for (int i = 0; i <= k.count; i++) {
      ASSERT_NE(rec.words[i], nullptr) << k.line << " word " << i;
      EXPECT_STREQ(rec.words[i], k.words[static_cast<size_t>(i)]) << k.line << " word " << i;
    }
    for (int i = k.count + 1; i < 10; i++) EXPECT_EQ(rec.words[i], nullptr) << k.line;
  }
}

// A line holds 254 characters, as the line reader cuts it: the argument
// record holds all of them.
TEST(Process, LongLineIsClipped) {
  FreshEngine e;
  e->input.set_line(("m " + std::string(300, 'w')).c_str());
  ArgRec rec;
  EXPECT_EQ(e->input.process(&rec), 1);
  EXPECT_EQ(std::strlen(rec.words[1]), 254u - 2u);
}

TEST(SkipBlanks, PassesBlanksAndTabMarks) {
  FreshEngine e;
  e->input.set_line(" \t^t^T\n x");
  e->input.skip_blanks();
  EXPECT_STREQ(e->input.lin(), "x");
}

struct RangeCase {
  const char* text;
  int64_t first, last;
};

TEST(Range, PageRanges) {
  const RangeCase cases[] = {
      {"5", 5, 5}, {"5-9", 5, 9}, {"5-", 5, NOLASTPAGE}, {"-9", 1, 9}, {"", 1, 1},
      // Page numbers go past 16 bits; a number too large for the counter
      // is its largest, never wrapped around to a small one.
      {"65538", 65538, 65538}, {"2-65538", 2, 65538}, {"40000-", 40000, NOLASTPAGE},
      {"99999999999999999999-3", NOLASTPAGE, 3},
  };
  for (const RangeCase& k : cases) {
    FreshEngine engine;
    range(test_engine(), k.text);
    EXPECT_EQ(engine->page.firstpage(), k.first) << k.text;
    EXPECT_EQ(engine->page.lastpage(), k.last) << k.text;
  }
}

TEST(Dolns, DeepNestingEndsWithAMessage) {
  // 100,000 nested blocks and as many nested conditionals: the run ends
  // through the fatal exit, not by exhausting the stack.
  std::string blocks, ifs;
  for (int i = 0; i < 100000; i++) {
    blocks += ".{\n";
    ifs += ".if 1\n";
  }
  for (const std::string* doc : {&blocks, &ifs}) {
    Reading r(*doc);
    EXPECT_EQ(fatal_end([&] { r.in.dolns(); }),
              "action(): conditionals and blocks nested more than 1000 deep\n");
  }
  Reading r(".if 0 .{\n" + blocks);
  EXPECT_EQ(fatal_end([&] { r.in.dolns(); }),
            "inaction(): conditionals and blocks nested more than 1000 deep\n");
}

TEST(Exitm, MessageIsNotAFormat) {
  FreshEngine engine;
  EXPECT_EQ(fatal_end([] { test_engine().run.exitm("100%s %n done\n"); }), "100%s %n done\n");
}

}  // namespace
