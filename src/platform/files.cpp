// files.cpp -- file names: the output argument and the names of .so files.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

}  // namespace

// The file system is used for what the store lacks (or there is no store).
bool Platform::file_system() const { return store == nullptr || store->file_system(); }

bool Platform::is_directory(const std::string& name) const {
  if (store && store->is_folder(name)) return true;
  std::error_code ec;
  return file_system() && std::filesystem::is_directory(name, ec);
}

bool Platform::is_regular_file(const std::string& name) const {
  if (store && store->find(name)) return true;
  std::error_code ec;
  return file_system() && std::filesystem::is_regular_file(name, ec);
}

// Opens a file known to be no directory, from the store or the file system.
FILE* Platform::open_plain(const std::string& name) {
  FILE* f = nullptr;
  if (const std::string* bytes = store ? store->find(name) : nullptr)
    f = memory_input(*bytes);
  else if (file_system())
    f = std::fopen(name.c_str(), "r");
  else
    errno = ENOENT;
  attach_reader(f);
  return f;
}

// Regular files can be opened; a directory of that name is no source file.
FILE* Platform::open_file(const std::string& name) {
  if (is_directory(name)) return nullptr;
  return open_plain(name);
}

FILE* memory_input(const std::string& bytes) {
  // A stream over no bytes at all is not made everywhere: an empty file is a
  // stream over one byte that has been read already (read only, never
  // written).
  static const char none[1] = {0};
  if (bytes.empty()) {
    FILE* f = fmemopen(const_cast<char*>(none), 1, "r");
    if (f) std::fgetc(f);
    return f;
  }
  return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
}

FILE* Platform::open_output(const char* name) {
  if (!file_system()) return store->create(name);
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

FILE* Platform::open_input(const char* name) { return open_file(name); }

FILE* Platform::open_stdin_document() {
  // Standard input in memory is read as it is, and stays open.
  FILE* in = console_in();
  if (in != stdin) return in;
  // A stream of its own on standard input, so that closing the document
  // leaves standard input open for the keyboard readers.
  int fd = dup(STDIN_FILENO);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "r");
  if (!f) {
    close(fd);
    return nullptr;
  }
  attach_reader(f);
  return f;
}

// The folders below which a .so file may be read under --safe (canonical,
// each ending in '/'), and whether a file was passed over for lying
// elsewhere.
struct Platform::SafeSearch {
  std::vector<std::string> roots;  // where files of the file system must lie
  std::vector<std::string> names;  // the same as names, for files in memory
  bool refused = false;
};

// Whether path, a file found by the search, may be read under --safe: a
// file given in memory by its name alone (no absolute name, no ".." out of
// the folders), a file of the file system by where it really is, symbolic
// links followed, below one of the roots.
bool Platform::allowed(const std::string& path, const SafeSearch& safe) const {
  if (store && store->find(path)) {
    const std::string n = std::filesystem::path(path).lexically_normal().string();
    if (n.empty() || n[0] == '/' || n.compare(0, 2, "..") == 0) return false;
    for (const std::string& root : safe.names)
      if (root.empty() || n.compare(0, root.size(), root) == 0) return true;
    return false;
  }
  std::error_code ec;
  const std::string real = std::filesystem::canonical(path, ec).string();
  if (ec) return false;
  for (const std::string& root : safe.roots)
    if (real.compare(0, root.size(), root) == 0) return true;
  return false;
}

// A .so file, wherever it is found: only a regular file is read, so that a
// name that stands for a pipe, a device or a folder (/dev/zero, a FIFO with
// no writer, /dev/stdin) can neither stop the run waiting for input nor feed
// it for ever.  (A document named on the command line may be any of them.)
// Under --safe (safe not null) only a file that lies below its roots.
FILE* Platform::open_searched(const std::string& name, SafeSearch* safe) {
  if (!is_regular_file(name)) return nullptr;
  if (safe && !allowed(name, *safe)) {
    safe->refused = true;
    return nullptr;
  }
  return open_plain(name);
}

// The source file upper (or written) in the folder dir ("" for the current
// directory): the upper-cased name, the name as written, else the first name
// of its folder that matches without regard to case; *opened gets the path
// the file was opened by.
FILE* Platform::open_source_in(const std::string& dir, const char* upper, const char* written,
                               std::string* opened, SafeSearch* safe) {
  for (const std::string& name : {dir + upper, dir + written}) {
    if (FILE* f = open_searched(name, safe)) {
      *opened = name;
      return f;
    }
  }
  // Look for the last part of the name, without regard to case, in the
  // directory the name gives (the current directory if it gives none).
  std::string path = dir + written;
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return nullptr;
  std::string best;
  auto consider = [&](const std::string& entry) {
    if (same_nocase(entry, base) && (best.empty() || entry < best)) best = entry;
  };
  if (store)
    for (const std::string& entry : store->names_in(folder)) consider(entry);
  if (file_system()) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) consider(it->path().filename().string());
  }
  if (best.empty()) return nullptr;
  *opened = slash == std::string::npos ? best : folder + best;
  return open_searched(*opened, safe);
}

namespace {
// A folder as a prefix of names in it: "" for none, else ending in '/'.
std::string as_prefix(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The folders of TAVIX_PATH, then the installed data folder, as prefixes.
std::vector<std::string> path_folders() {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("TAVIX_PATH")) {
    std::string list = path;
    size_t from = 0;
    for (;;) {
      size_t colon = list.find(':', from);
      std::string dir = list.substr(from, colon == std::string::npos ? std::string::npos
                                                                     : colon - from);
      if (!dir.empty()) folders.push_back(as_prefix(dir));
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
  }
  folders.push_back(as_prefix(TAVIX_DATADIR));
  return folders;
}
}  // namespace

FILE* Platform::search_source(const char* upper, const char* written, const char* holder,
                              std::string* opened, std::vector<std::string>* searched,
                              const char* document, bool* refused) {
  SafeSearch safe_search;
  SafeSearch* safe = nullptr;
  if (document) {
    safe = &safe_search;
    // An absolute name is never read under --safe, wherever it points.
    if (written[0] == '/') {
      if (refused) *refused = true;
      return nullptr;
    }
    std::string d = document;
    size_t slash = d.rfind('/');
    std::vector<std::string> roots = path_folders();
    roots.insert(roots.begin(), slash == std::string::npos ? "./" : d.substr(0, slash + 1));
    for (const std::string& root : roots) {
      std::error_code ec;
      const std::string real = std::filesystem::canonical(root, ec).string();
      if (!ec) safe->roots.push_back(as_prefix(real));
      const std::string name = std::filesystem::path(root).lexically_normal().string();
      safe->names.push_back(name == "." || name == "./" ? "" : as_prefix(name));
    }
  }
  if (searched) searched->assign(1, written[0] == '/' ? "/" : ".");
  FILE* f = nullptr;
  if (!(f = open_source_in("", upper, written, opened, safe)) && written[0] != '/') {
    std::vector<std::string> folders;
    // The folder of the file that holds the .so, unless it is the current one.
    std::string h = holder;
    size_t slash = h.rfind('/');
    if (slash != std::string::npos) folders.push_back(h.substr(0, slash + 1));
    for (const std::string& dir : path_folders()) folders.push_back(dir);
    for (const std::string& dir : folders) {
      if (searched) searched->push_back(dir);
      if ((f = open_source_in(dir, upper, written, opened, safe))) break;
    }
  }
  if (!f && safe && refused) *refused = safe->refused;
  return f;
}
