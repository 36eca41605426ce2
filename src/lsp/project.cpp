// project.cpp -- how the documents of a folder are read: the client's
// settings, the project file tavix.project, and the folders .so looks in.
//
// tavix.project, in the document's folder or the nearest folder above it:
//
//     # a comment
//     options = --utf8          read every file as UTF-8 (or --cp437)
//     path = macros:/opt/forms  folders for .so files, as TAVIX_PATH
//     main = book.txt           the main document; its run checks the chapters
//
// Folders and the main document are relative to the project file's folder.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "lsp/lsp.h"

#ifndef TAVIX_DATADIR
// Used when the build sets no folder of its own. find_source looks here last.
#define TAVIX_DATADIR "/usr/local/share/tavix"
#endif

namespace tavix::lsp {

namespace fs = std::filesystem;

namespace {

constexpr const char* PROJECT_FILE = "tavix.project";

// The carriage return is stripped too, since getline leaves it on lines that end in CR LF.
std::string trim(std::string s) {
  // For a blank string the search gives npos and everything is erased; the next line then gets
  // npos + 1, which is 0, and erases nothing more.
  s.erase(0, s.find_first_not_of(" \t\r"));
  s.erase(s.find_last_not_of(" \t\r") + 1);
  return s;
}

// Splits at white space only; quotes have no meaning, so an option cannot contain a space.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Empty pieces are dropped: "a::b:" gives a and b.
std::vector<std::string> folders(const std::string& s) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= s.size()) {
    std::size_t to = s.find(':', from);
    if (to == std::string::npos) to = s.size();
    if (to > from) out.push_back(s.substr(from, to - from));
    // When no colon is left, this steps past the size and ends the loop.
    from = to + 1;
  }
  return out;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 can be.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An empty path stays empty, so "not set" survives the call. With base /a/b, ../c.txt becomes
// /a/c.txt. The result is absolute only if the base is.
std::string absolute(const std::string& base, const std::string& p) {
  if (p.empty() || p.front() == '/') return p;
  return (fs::path(base) / p).lexically_normal().string();
}

// The options a settings value holds: a list of words, or one string.
std::vector<std::string> option_words(const json& j) {
  std::vector<std::string> out;
  // One string is split into words, while the entries of a list are kept whole; entries that are
  // not strings are skipped.
  if (j.is_string()) return words(j.get<std::string>());
  if (j.is_array())
    for (const json& w : j)
      if (w.is_string()) out.push_back(w.get<std::string>());
  return out;
}

}  // namespace

Settings settings_from_json(const json& j) {
  Settings s;
  const json* t = &j;
  // The settings may come bare or wrapped in a "tavix" object; both are read alike.
  if (j.is_object() && j.contains("tavix") && j["tavix"].is_object()) t = &j["tavix"];
  if (!t->is_object()) return s;
  if (t->contains("options")) s.options = option_words((*t)["options"]);
  if (t->contains("path")) {
    const json& p = (*t)["path"];
    if (p.is_string()) s.path = folders(p.get<std::string>());
    if (p.is_array())
      for (const json& f : p)
        if (f.is_string()) s.path.push_back(f.get<std::string>());
  }
  // Kept as written; settings_for makes it absolute later, when the document's folder is known.
  if (t->contains("main") && (*t)["main"].is_string()) s.main = (*t)["main"].get<std::string>();
  return s;
}

// An open document wins over the disk, so unsaved edits are seen. The path must be spelled exactly
// as uri_to_path gives it, as nothing is normalised here.
std::optional<std::string> Files::read(const std::string& path) const {
  for (const auto& [uri, doc] : store_.all())
    if (uri_to_path(uri) == path) return doc.text();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Files::is_open(const std::string& path) const {
  for (const auto& [uri, doc] : store_.all())
    if (uri_to_path(uri) == path) return true;
  return false;
}

// A document that is open counts as existing even if it was never saved.
bool Files::exists(const std::string& path) const {
  if (is_open(path)) return true;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Starts from the client's settings and lets each key of the project file replace, not extend, its
// value. The file is read from disk at each call, so a saved change takes effect at the next one.
Settings Project::settings_for(const std::string& path) const {
  Settings s = client_;
  std::error_code ec;
  for (fs::path dir = fs::path(path).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path file = dir / PROJECT_FILE;
    if (fs::is_regular_file(file, ec)) {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first equals sign divides the line, so a value may contain others.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "options") {
          s.options = words(value);
        } else if (key == "path") {
          s.path.clear();
          for (const std::string& f : folders(value)) s.path.push_back(absolute(dir.string(), f));
        } else if (key == "main") {
          // An empty value clears the client's main document.
          s.main = absolute(dir.string(), value);
        }
      }
      // Only the nearest project file counts; those further up are not merged in.
      break;
    }
    // The parent of the root is the root itself, so without this the loop would never end.
    if (dir == dir.root_path()) break;
  }
  // This changes only a main that is still relative, as the client may give it; it is taken from
  // the document's folder.
  if (!s.main.empty()) s.main = absolute(fs::path(path).parent_path().string(), s.main);
  return s;
}

std::string find_in_folder(const std::string& folder, const std::string& name, const Files& files) {
  // The whole name is put in upper case, with any folder in it, but the folder passed in is not:
  // sub/a.txt is tried as SUB/A.TXT.
  const std::string up = absolute(folder, upper(name));
  if (files.exists(up)) return up;
  const std::string as = absolute(folder, name);
  if (files.exists(as)) return as;
  // The one entry of the name's folder that matches without regard to case.
  const fs::path want(as);
  std::error_code ec;
  // With an error code, a folder that is missing or cannot be read gives an empty result instead
  // of an exception.
  fs::directory_iterator it(want.parent_path(), ec);
  if (ec) return {};
  const std::string base = upper(want.filename().string());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Only the last part of the name is compared without case; its folder must exist as written.
    // If several entries match, the first one listed is taken.
    if (upper(it->path().filename().string()) == base && it->is_regular_file(ec))
      return it->path().string();
  }
  return {};
}

std::string Project::find_source(const std::string& name, const std::string& holder,
                                 const std::string& root, const Files& files) const {
  if (name.empty()) return {};
  // The settings are those of the root, not the holder, so one run uses the same folders for all
  // its files.
  const Settings s = settings_for(root);
  std::vector<std::string> look = {fs::path(root).parent_path().string()};
  // A name that starts with a slash ignores the folder it is looked up in, so a single round is
  // enough.
  if (name.front() != '/') {
    look.push_back(fs::path(holder).parent_path().string());
    for (const std::string& f : s.path) look.push_back(f);
    look.emplace_back(TAVIX_DATADIR);
  }
  // The order of folders outranks the spelling: a match that differs in case in the root's folder
  // wins over an exact one in the holder's.
  for (const std::string& folder : look) {
    std::string found = find_in_folder(folder, name, files);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace tavix::lsp
