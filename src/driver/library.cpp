// library.cpp -- tavix::format (src/tavix.h): one run of the program from
// memory to memory, the request's files given to the opening routines as a
// FileStore and its keyboard bytes as standard input.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/engine.h"
#include "platform/platform.h"
#include "tavix.h"

namespace {

// A name as the store keeps it: "./" and doubled slashes dropped.
std::string normal(const std::string& name) {
  if (name.empty()) return name;
  std::string n = std::filesystem::path(name).lexically_normal().generic_string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n;
}

// The request's files, those its callback gives, and the files the run writes.
class RequestFiles : public FileStore {
 public:
  RequestFiles(const tavix::Request& request, std::map<std::string, std::string>* written)
      : request_(request), written_(written) {
    for (const auto& [name, bytes] : request.files) files_[normal(name)] = &bytes;
  }

  const std::string* find(const std::string& name) override {
    const std::string n = normal(name);
    if (n.empty()) return nullptr;
    if (auto it = files_.find(n); it != files_.end()) return it->second;
    if (!request_.open) return nullptr;
    // The callback is asked once per name; what it gave stays for the run.
    auto [it, fresh] = asked_.try_emplace(n);
    if (fresh) it->second = request_.open(name);
    return it->second ? &*it->second : nullptr;
  }

  bool is_folder(const std::string& name) override {
    const std::string n = normal(name);
    if (n.empty() || n == "." || n == "/") return true;
    auto it = files_.lower_bound(n + "/");
    return it != files_.end() && it->first.compare(0, n.size() + 1, n + "/") == 0;
  }

  std::vector<std::string> names_in(const std::string& folder) override {
    const std::string f = normal(folder);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files_) {
      const size_t slash = name.rfind('/');
      const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash);
      if (dir == (f.empty() ? "." : f) || (slash == 0 && f == "/"))
        names.push_back(name.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    return names;
  }

  FILE* create(const std::string& name) override {
    if (!name.empty() && is_folder(name)) {
      errno = EISDIR;
      return nullptr;
    }
    // The output of --lint is made and dropped.
    std::string& bytes = name.empty() ? discarded_ : (*written_)[name];
    bytes.clear();
    return string_stream(&bytes);
  }

  bool file_system() const override { return request_.file_system; }

 private:
  const tavix::Request& request_;
  std::map<std::string, std::string>* written_;
  std::map<std::string, const std::string*> files_;             // by normal name
  std::map<std::string, std::optional<std::string>> asked_;     // the callback's answers
  std::string discarded_;
};

}  // namespace

namespace tavix {

Result format(const Request& request) {
  Result result;
  RequestFiles files(request, &result.written);
  MemoryStreams streams(request.keyboard);
  auto engine = std::make_unique<Engine>(&streams, &files);
  engine->run.collect_messages(&result.messages);

  std::vector<std::string> args = {"tavix"};
  args.insert(args.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  result.status = tavix_main(*engine, static_cast<int>(args.size()), argv.data());

  // The page length the run ended with; the files the run left open are
  // closed (the end of the engine) while their store is there.
  result.page_length = engine->page.plval();
  engine.reset();
  for (Message& m : result.messages)
    if (!m.text.empty() && m.text.back() == '\n') m.text.pop_back();
  result.output = streams.output();
  result.errors = streams.errors();
  return result;
}

}  // namespace tavix
