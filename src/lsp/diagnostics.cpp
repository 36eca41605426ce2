// diagnostics.cpp -- the messages of a --where --lint run of the formatter,
// made in this process through the library (tavix.h), each placed on its
// file, line and, where the message names a word, that word; a message of a
// sourced file is shown there and at the .so lines that read it.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "lsp/lsp.h"
#include "platform/cp437.h"
#include "tavix.h"

namespace tavix::lsp {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The whole line without its leading blanks.
Span whole(std::string_view l, int line) {
  const std::size_t from = std::min(l.find_first_not_of(" \t"), l.size());
  return {line, from, l.size() - from};
}

// The part of the line that the message is about: the caret of an
// expression report, the command of an unknown command, a word the message
// names in <...>; else the whole line.
Span range_of(const std::string& text, std::string_view l, int line) {
  if (text.rfind("Ignoring expression", 0) == 0) {
    // The line is echoed without its period and the caret stands under the
    // fault, so column c of the caret is column c + 1 of the line.
    const std::size_t nl = text.find_last_of('\n');
    if (nl != std::string::npos) {
      const std::size_t caret = text.find('^', nl);
      if (caret != std::string::npos && !l.empty()) {
        const std::size_t col = std::min(caret - nl - 1 + 1, l.size() - 1);
        return {line, col, 1};
      }
    }
    return whole(l, line);
  }
  if (text.rfind("UNKNOWN COMMAND", 0) == 0) {
    const std::size_t end = std::min(l.find_first_of(" \t"), l.size());
    return {line, 0, end};
  }
  const std::size_t open = text.find('<');
  const std::size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close != std::string::npos && close > open + 1) {
    std::string word = text.substr(open + 1, close - open - 1);
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.pop_back();
    if (!word.empty()) {
      std::size_t at = l.find(word);
      if (at == std::string_view::npos) at = upper(std::string(l)).find(upper(word));
      if (at != std::string_view::npos) return {line, at, word.size()};
    }
  }
  return whole(l, line);
}

// The message as one text: the > that ends an echoed line joins it.
std::string tidy(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::size_t at;
  while ((at = text.find("\n>")) != std::string::npos &&
         (at + 2 == text.size() || text[at + 2] == '\n'))
    text.erase(at, 1);
  return text;
}

// An open document checked with --cp437: the editor holds it decoded, and
// the protocol carries it in UTF-8, so it goes back to the code page's bytes
// that the file holds (a character the code page lacks as ?).
std::string to_cp437(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t k = 0;
  while (k < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[k]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      k++;
      continue;
    }
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = n == 1 ? 0 : b & (0x7F >> n);
    std::size_t used = 1;
    while (used < n && k + used < utf8.size() &&
           (static_cast<unsigned char>(utf8[k + used]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[k + used]) & 0x3F);
      used++;
    }
    char byte = '?';
    if (used == n)
      for (int u = 0; u < 128; u++)
        if (cp437::UPPER_HALF[u] == c) byte = static_cast<char>(0x80 + u);
    out += byte;
    k += used;
  }
  return out;
}

// A message of a --cp437 run names the document's text in the code page's
// bytes; the protocol carries UTF-8.
std::string from_cp437(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
      continue;
    }
    const char32_t c = cp437::UPPER_HALF[b - 0x80];
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

int severity(tavix::Message::Level level) {
  switch (level) {
    case tavix::Message::Level::error: return 1;
    case tavix::Message::Level::warning: return 2;
    case tavix::Message::Level::note: return 3;
  }
  return 1;
}

}  // namespace

std::vector<Diagnostic> diagnose(const Group& group, const Settings& settings, const Files& files,
                                 const Project& project) {
  const GroupFile* root = group.file(group.root);
  if (!root) return {};
  tavix::Request request;
  request.arguments = settings.options;
  request.arguments.push_back("--where");
  request.arguments.push_back("--lint");
  request.arguments.push_back(group.root);
  const bool cp437 = std::find(settings.options.begin(), settings.options.end(), "--cp437") !=
                    settings.options.end();
  auto bytes = [&](const std::string& path, std::string text) {
    return cp437 && files.is_open(path) ? to_cp437(text) : text;
  };
  request.files[group.root] = bytes(group.root, root->text);
  // A name the run asks for is found as .so finds it from the root's folder;
  // the names it was given, with the file they found, place the messages.
  std::map<std::string, std::string> asked;
  request.open = [&](const std::string& name) -> std::optional<std::string> {
    const std::filesystem::path p(name);
    const std::string path = name.empty() ? std::string()
                             : name.front() == '/'
                                 ? find_in_folder(p.parent_path().string(), p.filename().string(), files)
                                 : project.find_source(name, group.root, group.root, files);
    if (path.empty()) return std::nullopt;
    asked[name] = path;
    std::optional<std::string> text = files.read(path);
    if (text) *text = bytes(path, std::move(*text));
    return text;
  };
  const tavix::Result result = tavix::format(request);

  // The file a message names, as the .so line (or the command line) named it.
  auto file_of = [&](const std::string& name) -> std::string {
    if (name.empty() || name == group.root) return group.root;
    for (const GroupFile& f : group.files) {
      if (f.path == name) return f.path;
      for (std::size_t k = 0; k < f.analysis->sources.size(); k++)
        if (!f.sourced[k].empty() && upper(f.analysis->sources[k].name) == upper(name))
          return f.sourced[k];
    }
    if (auto it = asked.find(name); it != asked.end() && group.file(it->second)) return it->second;
    return {};
  };

  std::vector<Diagnostic> out;
  for (const tavix::Message& m : result.messages) {
    std::string text = tidy(cp437 ? from_cp437(m.text) : m.text);
    std::string path = file_of(m.file);
    int line = m.line - 1;
    if (path.empty()) {  // a file outside the group: told on the first line
      text = m.file + ":" + std::to_string(m.line) + ": " + text;
      path = group.root;
      line = -1;
    }
    const GroupFile* f = group.file(path);
    if (line < 0 && f && f->holder_line >= 0) {
      // No line: the .so line that read the file.
      line = f->holder_line;
      path = f->holder;
      f = group.file(path);
    }
    line = std::max(line, 0);
    const std::string_view l = f ? line_of(f->text, line) : std::string_view();
    const int sev = severity(m.level);
    out.push_back({path, range_of(text, l, line), sev, text});
    // Told again at each .so line on the way from the root to the file.
    std::string where = std::filesystem::path(path).filename().string() + ":" +
                        std::to_string(line + 1) + ": ";
    for (const GroupFile* g = f; g && g->holder_line >= 0; g = group.file(g->holder)) {
      const GroupFile* h = group.file(g->holder);
      if (!h) break;
      const std::string_view hl = line_of(h->text, g->holder_line);
      Span s = whole(hl, g->holder_line);
      for (const SourceLine& so : h->analysis->sources)
        if (so.where.line == g->holder_line) s = so.where;
      out.push_back({h->path, s, sev, where + text});
    }
  }
  // A run that printed nothing about the input but failed (a fatal end
  // before any input was read) is told on the first line.
  if (result.messages.empty() && result.status != 0 && !result.errors.empty())
    out.push_back({group.root, whole(line_of(root->text, 0), 0), 1, tidy(result.errors)});
  return out;
}

}  // namespace tavix::lsp
