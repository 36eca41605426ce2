// files.cpp -- file names: the output argument and the names of .so files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace {
bool same_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Regular files can be opened; a directory of that name is no source file.
FILE* open_file(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return nullptr;
  FILE* f = std::fopen(name.c_str(), "r");
  attach_reader(f);
  return f;
}
}  // namespace

FILE* open_output(const char* name) {
  if (same_nocase(name, "prn")) {
    // The device is written to only when it is there: a missing printer is
    // an error, not a reason to create a plain file in its place.
    int fd = open(PRINTER_DEVICE, O_WRONLY | O_TRUNC);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
  }
  return std::fopen(name, "wb");
}

FILE* open_input(const char* name) { return open_file(name); }

FILE* open_source(const char* upper, const char* written) {
  if (FILE* f = open_file(upper)) return f;
  if (FILE* f = open_file(written)) return f;
  // Look for the last part of the name, without regard to case, in the
  // directory the name gives (the current directory if it gives none).
  std::string path = written;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return nullptr;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  std::string best;
  for (; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (same_nocase(entry, base) && (best.empty() || entry < best)) best = entry;
  }
  if (best.empty()) return nullptr;
  return open_file(slash == std::string::npos ? best : dir + best);
}
