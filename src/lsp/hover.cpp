// hover.cpp -- what the cursor stands on, told in Markdown: a command, an
// escape, a printer code or a read-only name from the manual's reference; a
// macro, string, register or diversion of the document with its definition.
#include <filesystem>

#include "lsp/lsp.h"

namespace tavix::lsp {

namespace {

std::string place(const std::string& path, const Span& s) {
  std::string out = "`";
  out += std::filesystem::path(path).filename().string();
  out += ':';
  out += std::to_string(s.line + 1);
  out += '`';
  return out;
}

// definitions_of hands back only a path and a span, so the full record is found again by the line
// and column of its name. The pointer leads into the analysis that the group's file holds, so it
// must not outlive that analysis. Null when the path is not in the group or nothing is defined at
// that spot.
const Definition* definition(const Group& g, const Location& at) {
  const GroupFile* f = g.file(at.path);
  if (!f) return nullptr;
  for (const Definition& d : f->analysis->definitions)
    if (d.where.line == at.where.line && d.where.col == at.where.col) return &d;
  return nullptr;
}

// What the document defines under the name, or nothing.
std::optional<std::string> defined(const Group& g, const Named& n) {
  // The first location found is the one described; the others only add to the count at the end.
  const std::vector<Location> defs = definitions_of(g, n);
  if (defs.empty()) return std::nullopt;
  const Definition* d = definition(g, defs.front());
  if (!d) return std::nullopt;
  std::string s = std::string("**") + kind_name(d->kind) + " `" + d->name + "`**";
  switch (d->kind) {
    case Kind::macro:
      s += ", defined at " + place(defs.front().path, d->where);
      // A macro without kept lines gets no code block, rather than an empty one.
      if (!d->body.empty()) {
        s += "\n\n```\n";
        for (const std::string& l : d->body) s += l + "\n";
        if (d->end_line - d->where.line - 1 > static_cast<int>(d->body.size())) s += "...\n";
        s += "```";
      }
      break;
    case Kind::string:
      s += " = `" + d->value + "`, defined at " + place(defs.front().path, d->where);
      break;
    case Kind::reg:
      s += " = " + d->value + ", set at " + place(defs.front().path, d->where);
      break;
    case Kind::diversion:
      s += ", collected by `.di` at " + place(defs.front().path, d->where) +
           "; read it back as a macro";
      break;
  }
  // The number includes the definition described above.
  if (defs.size() > 1) s += "\n\n(" + std::to_string(defs.size()) + " definitions)";
  return s;
}

// Keys the entry lacks read as empty text, and an empty width leaves its paragraph out.
std::string code_text(const json& e) {
  std::string s = "**" + e.value("written", "") + "** " + e.value("meaning", "");
  const std::string width = e.value("width", "");
  if (!width.empty()) s += "\n\n*Width:* " + width;
  return s;
}

// Joins what the reference says of a code with every .ot definition of it in the group, and turns
// to a general text only when both are silent.
std::optional<std::string> printer_code(const Group& g, const Token& t, const Reference& ref) {
  std::string s;
  // The text is the mark and one character, so ^b is looked up as b. A translation skips this
  // look-up and depends on .ot alone.
  if (t.what == Token::What::code && t.text.size() == 2) {
    if (const json* e = ref.code(t.text[1])) s = code_text(*e);
  }
  for (const GroupFile& f : g.files)
    for (const auto& [code, where] : f.analysis->printer_codes)
      if (code == t.text) {
        if (!s.empty()) s += "\n\n";
        s += "`" + code + "` is defined with `.ot` at " + place(f.path, where);
      }
  // Reached with nothing only when neither source knew the code. For a code, the reference entry
  // whose own list of codes is empty then serves as the general description.
  if (s.empty()) {
    if (t.what == Token::What::translation)
      s = "`" + t.text + "`: a translated character; nothing defines it with `.ot`, so it prints as `~?`";
    else
      for (const json& e : ref.table().value("codes", json::array()))
        if (e.value("codes", json::array()).empty()) s = code_text(e);  // ^ and another character
  }
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

// The line is 0-based and the column counts bytes, so a protocol position must be converted before
// the call. token_at decides what kind of thing stands there, and each kind has its own order of
// look-ups.
std::optional<std::string> hover(const Group& group, const std::string& path, int line,
                                 std::size_t col, const Reference& ref) {
  const GroupFile* f = group.file(path);
  if (!f) return std::nullopt;
  const std::string_view l = line_of(f->text, line);
  const Token t = token_at(l, line, col);
  switch (t.what) {
    case Token::What::none:
      return std::nullopt;
    case Token::What::escape: {
      // Read-only names come first, so a string or register of the same name in the document is
      // not shown.
      if (const json* e = ref.readonly_name(t.text))
        return "**`\\" + t.text + "\\`** (read-only name): " + e->value("value", "");
      if (auto d = defined(group, {Space::value, t.text})) return d;
      std::string s = "**`\\" + t.text + "\\`**: an escape of a name that the document does not "
                      "define; it would be asked for at the keyboard.";
      // The first escape form of the reference is added, when there is one, to explain the
      // notation.
      if (const json* e = ref.escape_form(0)) s += "\n\n" + e->value("form", "") + ": " + e->value("meaning", "");
      return s;
    }
    case Token::What::command: {
      if (t.text.empty()) return std::nullopt;
      // A macro or diversion of the document is looked up by its whole word before the built-in
      // commands, so it hides one of the same name.
      if (auto d = defined(group, {Space::call, t.text})) return d;
      // Built-in commands are found by their first two letters: the word center gives .ce. A
      // one-letter word is taken as it is.
      std::string two = ".";
      two.append(t.text, 0, 2);
      // Words that start with a dot or with two semicolons share the reference entry named "..",
      // whatever follows them.
      if (t.text.substr(0, 1) == "." || t.text.substr(0, 2) == ";;") {
        if (const json* e = ref.command("..")) return ref.command_text(*e);
        return std::nullopt;
      }
      const json* e = ref.command(two);
      // A brace may have text directly after it, so the first character alone is tried when two
      // find nothing.
      if (!e) e = ref.command("." + t.text.substr(0, 1));  // .{ .}
      if (!e) return "`." + t.text + "`: no built-in command or macro has this name (UNKNOWN COMMAND)";
      std::string s = ref.command_text(*e);
      // Tells that the letters after the second are ignored. Braces are left out, since what
      // follows one is not part of its name.
      if (t.text.size() > 2 && t.text.substr(0, 1) != "{" && t.text.substr(0, 1) != "}")
        s = "`." + t.text + "` runs `" + two + "`: only two letters of a command count.\n\n" + s;
      return s;
    }
    case Token::What::code:
    case Token::What::translation:
      return printer_code(group, t, ref);
    case Token::What::expression:
      // The page number is answered here because no definition in the document need exist for it.
      if (t.text == "#") return "**`#`** the page number";
      if (auto d = defined(group, {Space::value, t.text})) return d;
      return "`" + t.text + "`: no register of this name is set (`.nr`) in the document";
    // Only the call space is searched, so a string or register of this name does not count.
    case Token::What::call_argument:
      if (auto d = defined(group, {Space::call, t.text})) return d;
      return "`" + t.text + "`: no macro or diversion of this name is defined in the document";
    case Token::What::source: {
      // The two lists run in parallel: sourced[k] is the path found for sources[k], so the index
      // must stay the same for both.
      for (std::size_t k = 0; k < f->analysis->sources.size(); k++)
        if (f->analysis->sources[k].where.line == line)
          return f->sourced[k].empty() ? "`" + t.text + "`: found in none of the folders `.so` looks in"
                                       : "reads `" + f->sourced[k] + "`";
      return std::nullopt;
    }
  }
  // Each case above returns; this line only closes the function for the compiler.
  return std::nullopt;
}

}  // namespace tavix::lsp
