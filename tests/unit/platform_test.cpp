// platform_test.cpp -- each engine reads and writes through a platform of
// its own: its standard streams, its files in memory, its readers.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "driver/engine.h"

namespace {

// Files in memory, by name.
class Store : public FileStore {
 public:
  explicit Store(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  const std::string* find(const std::string& name) override {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }
  bool is_folder(const std::string&) override { return false; }
  std::vector<std::string> names_in(const std::string&) override { return {}; }
  FILE* create(const std::string&) override { return nullptr; }
  bool file_system() const override { return false; }

 private:
  std::map<std::string, std::string> files_;
};

// What one engine saw: the file it read, whether the other engine's file was
// found, and its standard error with the bytes counted.
struct Seen {
  std::string read;
  bool found_other = true;
  std::string errors;
  long long counted = 0;
};

// An engine of its own reads its file through its platform and writes it
// to its standard error, rounds times over.
Seen use_engine(const std::string& mine, const std::string& other, int rounds) {
  Store store(std::map<std::string, std::string>{{mine, "Text of " + mine + ".\r\n"}});
  MemoryStreams streams("");
  Seen seen;
  {
    tavix::Engine engine(&streams, &store);
    Platform& p = engine.platform;
    for (int i = 0; i < rounds; i++) {
      FILE* f = p.open_input(mine.c_str());
      if (f == nullptr) return seen;
      seen.read.clear();
      for (int c; (c = p.read_byte(f)) != -1;) seen.read.push_back(static_cast<char>(c));
      p.close_input(f);
      std::fputs(seen.read.c_str(), p.console_err());
    }
    FILE* f = p.open_input(other.c_str());
    seen.found_other = f != nullptr;
    if (f) p.close_input(f);
    std::fflush(p.console_err());
    seen.counted = p.error_bytes();
  }
  seen.errors = streams.errors();
  return seen;
}

// Two engines at once, on two threads, each keep their own files and
// streams: neither finds the other's file, and each standard error holds and
// counts what its own engine wrote.
TEST(Platform, TwoEnginesAtOnceKeepTheirOwnStreamsAndFiles) {
  constexpr int ROUNDS = 200;
  Seen a, b;
  std::thread one([&] { a = use_engine("a.txt", "b.txt", ROUNDS); });
  std::thread two([&] { b = use_engine("b.txt", "a.txt", ROUNDS); });
  one.join();
  two.join();
  for (const auto& [seen, name] : {std::pair{&a, "a.txt"}, std::pair{&b, "b.txt"}}) {
    const std::string text = std::string("Text of ") + name + ".\n";
    EXPECT_EQ(seen->read, text) << name;
    EXPECT_FALSE(seen->found_other) << name;
    std::string all;
    for (int i = 0; i < ROUNDS; i++) all += text;
    EXPECT_EQ(seen->errors, all) << name;
    EXPECT_EQ(seen->counted, static_cast<long long>(all.size())) << name;
  }
}

}  // namespace
