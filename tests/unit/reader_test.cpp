// reader_test.cpp -- input files through their read-ahead buffer: runs of
// ordinary characters and single bytes together give the file as DOS text,
// across the buffer's refills.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/engine.h"
#include "start_state.h"
#include "platform/platform.h"

namespace {

// A file of the given bytes, named for open_input; removed at the end.
class FileOf {
 public:
  explicit FileOf(const std::string& bytes) {
    int fd = mkstemp(path_);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  ~FileOf() { std::remove(path_); }
  FileOf(const FileOf&) = delete;
  FileOf& operator=(const FileOf&) = delete;
  const char* path() const { return path_; }

 private:
  char path_[32] = "/tmp/tavix-reader-XXXXXX";
};

// The bytes a DOS text file gives: carriage returns dropped, nothing from
// the byte 26 on.
std::string dos_text(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == 26) break;
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// Everything fp gives when runs of up to cap characters are taken wherever
// possible; every run must hold ordinary characters only.
std::string read_all(FILE* fp, int cap) {
  std::string got;
  char run[300];
  for (;;) {
    int n = test_engine().platform.read_run(fp, run, cap, '\\');
    for (int i = 0; i < n; i++) {
      unsigned char u = static_cast<unsigned char>(run[i]);
      EXPECT_TRUE((u >= 32 && u <= 126 && u != '\\') || u == '\t') << "byte " << int(u);
    }
    got.append(run, static_cast<size_t>(n));
    if (n > 0) continue;
    int c = test_engine().platform.read_byte(fp);
    if (c == -1) break;
    got.push_back(static_cast<char>(c));
  }
  return got;
}

TEST(Reader, RunsAndBytesGiveTheDosText) {
  // About three refills' worth of text with every kind of byte that stops a
  // run, and more after the byte 26 that must never be read.
  std::string bytes;
  unsigned x = 14;
  while (bytes.size() < 100000) {
    x = x * 1103515245 + 12345;
    const char* pieces[] = {"word ", "lines\r\n", "\\esc\\", "\t", "\xe9", "\0", "long text runs on ", "\r"};
    const char* p = pieces[(x >> 16) % 8];
    bytes.append(p, (x >> 16) % 8 == 5 ? 1 : std::char_traits<char>::length(p));
  }
  bytes += "end\x1a after the end";
  FileOf file(bytes);
  for (int cap : {1, 7, 64, 254}) {
    FILE* fp = test_engine().platform.open_input(file.path());
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(read_all(fp, cap), dos_text(bytes)) << "runs of " << cap;
    // The end stays the end.
    EXPECT_EQ(test_engine().platform.read_byte(fp), -1);
    char run[8];
    EXPECT_EQ(test_engine().platform.read_run(fp, run, 8, '\\'), 0);
    test_engine().platform.close_input(fp);
  }
}

TEST(Reader, AFailedReadEndsTheFileAndIsGivenOnce) {
  // Three refills' worth of lines; the third read fails: the first two
  // pieces are read, then the file ends, and the error is given once.
  std::string bytes;
  for (int i = 0; bytes.size() < 100000; i++) bytes += "line " + std::to_string(i) + "\n";
  FileOf file(bytes);
  FILE* fp = test_engine().platform.open_input(file.path());
  ASSERT_NE(fp, nullptr);
  test_engine().platform.inject_read_fault(3, EIO);
  std::string got = read_all(fp, 64);
  EXPECT_EQ(got, bytes.substr(0, 2 << 15));
  EXPECT_EQ(test_engine().platform.take_read_error(fp), EIO);
  EXPECT_EQ(test_engine().platform.take_read_error(fp), 0);
  EXPECT_EQ(test_engine().platform.read_byte(fp), -1);
  EXPECT_EQ(test_engine().platform.take_read_error(fp), 0);
  test_engine().platform.close_input(fp);
  // A file read to its end has no error.
  fp = test_engine().platform.open_input(file.path());
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(read_all(fp, 64), bytes);
  EXPECT_EQ(test_engine().platform.take_read_error(fp), 0);
  test_engine().platform.close_input(fp);
}

TEST(Reader, OtherStreamsAreReadByteByByte) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  std::fputs("ab\r\nc\x1a" "d", fp);
  std::rewind(fp);
  char run[8];
  EXPECT_EQ(test_engine().platform.read_run(fp, run, 8, '\\'), 0);
  EXPECT_EQ(read_all(fp, 8), "ab\nc");
  EXPECT_EQ(test_engine().platform.read_byte(fp), -1);
  std::fclose(fp);
}

}  // namespace

namespace {
// A folder of its own under /tmp with a document folder, a folder beside it
// and a symbolic link from the first into the second; removed at the end.
class SafeFolders {
 public:
  SafeFolders() {
    char tmpl[] = "/tmp/tavix-safe-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/doc/sub");
    std::filesystem::create_directories(root_ + "/other");
    write(root_ + "/doc/in.txt");
    write(root_ + "/doc/sub/inc.txt");
    write(root_ + "/other/out.txt");
    std::filesystem::create_symlink("../other/out.txt", root_ + "/doc/link.txt");
    std::filesystem::create_symlink("sub/inc.txt", root_ + "/doc/near.txt");
  }
  ~SafeFolders() { std::filesystem::remove_all(root_); }
  SafeFolders(const SafeFolders&) = delete;
  SafeFolders& operator=(const SafeFolders&) = delete;
  std::string doc() const { return root_ + "/doc/in.txt"; }

 private:
  static void write(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    std::fclose(f);
  }
  std::string root_;
};
}  // namespace

TEST(SafeSearch, OnlyBelowTheDocumentsFolder) {
  SafeFolders folders;
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"sub/inc.txt", true},        // below the document's folder
      {"near.txt", true},           // a link that stays inside
      {"sub/../sub/inc.txt", true},
      {"link.txt", false},          // a link that leads out
      {"../other/out.txt", false},  // .. out of the folder
      {"/etc/passwd", false},       // an absolute name
  };
  for (const Case& c : cases) {
    std::string opened;
    bool refused = false;
    FILE* f = test_engine().platform.search_source(
        c.name, c.name, folders.doc().c_str(), &opened, nullptr, folders.doc().c_str(), &refused);
    EXPECT_EQ(f != nullptr, c.found) << c.name;
    EXPECT_EQ(refused, !c.found) << c.name;
    if (f) test_engine().platform.close_input(f);
    // Without --safe every one of them is read.
    f = test_engine().platform.search_source(c.name, c.name, folders.doc().c_str(), &opened);
    EXPECT_NE(f, nullptr) << c.name;
    if (f) test_engine().platform.close_input(f);
  }
}
