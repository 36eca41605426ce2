// completion.cpp -- the names that may stand where the cursor is: command
// names after the period that begins a line, the read-only names, registers
// and strings inside an escape, the registers in a numeric argument.
#include <cctype>
#include <set>

#include "lsp/lsp.h"

namespace tavix::lsp {

namespace {

// The protocol's CompletionItemKind values.
constexpr int TEXT = 1, FUNCTION = 3, VARIABLE = 6, KEYWORD = 14, CONSTANT = 21, STRUCT = 22;

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '#'; }

void defined(const Group& g, Space space, std::vector<Completion>& out) {
  std::set<std::string> seen;
  for (const GroupFile& f : g.files)
    for (const Definition& d : f.analysis->definitions) {
      if (space_of(d.kind) != space || !seen.insert(d.name).second) continue;
      int kind = d.kind == Kind::macro ? FUNCTION : d.kind == Kind::diversion ? STRUCT
                 : d.kind == Kind::reg ? VARIABLE : TEXT;
      std::string doc;
      if (d.kind == Kind::string) doc = "`" + d.value + "`";
      if (d.kind == Kind::reg) doc = "= " + d.value;
      out.push_back({d.name, kind, kind_name(d.kind), doc});
    }
}

// Where the escape that the cursor is in begins (after its escape
// character), or npos.
std::size_t open_escape(std::string_view before) {
  std::size_t open = std::string_view::npos;
  for (std::size_t k = 0; k < before.size(); k++) {
    if (before[k] != '\\') continue;
    if (open != std::string_view::npos) {
      open = std::string_view::npos;  // the closing one
      continue;
    }
    if (k + 1 < before.size() && before[k + 1] == '"') return std::string_view::npos;
    if (k + 1 < before.size() && before[k + 1] == '\\') {
      k++;  // \\ : literal, or the opening of \\name\\ in a body
      if (k + 1 < before.size() && name_char(before[k + 1])) open = k + 1;
      continue;
    }
    open = k + 1;
  }
  return open;
}

}  // namespace

Completions complete(const Group& group, const std::string& path, int line, std::size_t col,
                     const Reference& ref) {
  Completions c;
  const GroupFile* f = group.file(path);
  if (!f) return c;
  const std::string_view l = line_of(f->text, line);
  const std::string_view before = l.substr(0, std::min(col, l.size()));

  if (const std::size_t open = open_escape(before); open != std::string_view::npos) {
    c.from = open;
    for (const json& e : ref.table().value("names", json::array()))
      c.items.push_back({e.value("name", ""), CONSTANT, "read-only name", e.value("value", "")});
    defined(group, Space::value, c.items);
    return c;
  }
  if (!before.empty() && before[0] == '.' &&
      before.find_first_of(" \t") == std::string_view::npos) {
    c.from = 1;
    for (const json& e : ref.table().value("commands", json::array())) {
      const std::string name = e.value("name", "");
      if (name.size() < 2 || name == "..") continue;
      c.items.push_back({name.substr(1), KEYWORD, e.value("arguments", ""), ref.command_text(e)});
    }
    defined(group, Space::call, c.items);
    return c;
  }
  // A register name in a numeric argument.
  const Token t = token_at(l, line, col > 0 ? col - 1 : col);
  if (t.what == Token::What::expression || (before.size() > 0 && before[0] == '.')) {
    std::size_t from = before.size();
    while (from > 0 && name_char(before[from - 1])) from--;
    const bool numeric = t.what == Token::What::expression ||
                         (before.size() > 3 && (before.substr(1, 2) == "if" ||
                                                before.substr(1, 2) == "ie" ||
                                                before.substr(1, 2) == "nr"));
    if (!numeric) return c;
    c.from = from;
    c.items.push_back({"#", CONSTANT, "the page number", ""});
    std::vector<Completion> values;
    defined(group, Space::value, values);
    for (Completion& v : values)
      if (v.kind == VARIABLE) c.items.push_back(std::move(v));
  }
  return c;
}

}  // namespace tavix::lsp
