// TEMPORARY: tavix::format through a child process, until the library lands.
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <filesystem>
#include "tavix.h"

namespace tavix {
// The root document is the last argument, so the arguments must not be empty; its text comes from
// request.files, and messages are parsed from the child's stderr.
Result format(const Request& request) {
  Result r;
  std::string root = request.arguments.back();
  std::string dir = std::filesystem::path(root).parent_path().string();
  char tmpl[] = "/tmp/tavix-bridge-XXXXXX";
  std::string tmp = mkdtemp(tmpl);
  std::string doc = tmp + "/" + std::filesystem::path(root).filename().string();
  { std::ofstream o(doc, std::ios::binary); auto it = request.files.find(root); if (it != request.files.end()) o << it->second; }
  // Runs in the root's real folder, since the copy sits alone in the temporary one.
  std::string cmd = "cd '" + dir + "' && " TAVIX_BIN;
  for (size_t k = 0; k + 1 < request.arguments.size(); k++) cmd += " " + request.arguments[k];
  // Order matters: stderr takes over the pipe before stdout is discarded; reversed, both would be
  // lost.
  cmd += " '" + doc + "' 2>&1 >/dev/null </dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string err; char buf[4096]; size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
  int st = pclose(p);
  // A child ended by a signal has no exit code and counts as 1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 1;
  r.errors = err;
  std::filesystem::remove_all(tmp);
  std::istringstream in(err);
  std::regex place("^([^:]+):([0-9]+): (.*)$");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, place)) {
      // The copy's path is turned back into root, the name the caller knows.
      Message msg; msg.file = m[1] == doc ? root : std::string(m[1]); msg.line = std::stoi(m[2]);
      msg.text = m[3]; msg.level = msg.text.find("UNKNOWN") != std::string::npos || msg.text.find("Runaway") != std::string::npos ? Message::Level::error : Message::Level::warning;
      r.messages.push_back(msg);
    } else if (!r.messages.empty()) {
      // A line without a place, such as an echoed line or caret, continues the message before it.
      r.messages.back().text += "\n" + line;
    }
  }
  return r;
}
}
