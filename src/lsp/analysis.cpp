// analysis.cpp -- what a file defines and uses, read line by line as the
// formatter reads it: command lines, macro bodies up to .;;, lines skipped
// by .ig, blocks, escapes between escape characters, register names in
// numeric arguments; and the group of files a document sources.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "lsp/lsp.h"

namespace tavix::lsp {

namespace {

constexpr std::size_t BODY_LINES = 6;  // a macro's first lines kept for hover
constexpr int SOURCE_DEPTH = 4;        // the command line's file and three below
// When the cache holds this many paths, Workspace::analysis empties it whole before it stores
// another result.
constexpr std::size_t CACHE_FILES = 256;

// col and len count bytes in the whole source line, so they can be turned into a Span directly.
// For a command name, len includes the period and is one more than the length of text.
struct Word {
  std::string text;
  std::size_t col, len;
};

// A command line taken apart: the word after the period and the arguments,
// blanks and tabs between, a word in double quotes holding blanks.
struct Command {
  Word name;               // without the period; col is the period's
  std::vector<Word> args;  // a quoted word without its quotes
  std::size_t rest = 0;    // where the first argument begins
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// at is the index of the period, and every column returned is relative to the whole line, even for
// a command nested in a conditional. For .ds x "a b" the name is ds at column 0 with length 3, and
// the arguments are x at column 4 and a b at column 7, just after its opening quote.
Command parse_command(std::string_view line, std::size_t at) {
  Command c;
  std::size_t k = at + 1;
  std::size_t from = k;
  while (k < line.size() && !blank(line[k])) k++;
  c.name = {std::string(line.substr(from, k - from)), at, k - at};
  while (k < line.size() && blank(line[k])) k++;
  c.rest = k;
  while (k < line.size()) {
    // A quote opens a quoted word only where an argument begins. Without a closing quote the
    // argument runs to the end of the line, and text that follows a closing quote directly starts
    // another argument.
    if (line[k] == '"') {
      const std::size_t q = line.find('"', k + 1);
      const std::size_t end = q == std::string_view::npos ? line.size() : q;
      c.args.push_back({std::string(line.substr(k + 1, end - k - 1)), k + 1, end - k - 1});
      k = q == std::string_view::npos ? line.size() : q + 1;
    } else {
      from = k;
      while (k < line.size() && !blank(line[k])) k++;
      c.args.push_back({std::string(line.substr(from, k - from)), from, k - from});
    }
    while (k < line.size() && blank(line[k])) k++;
  }
  return c;
}

// The line up to a \" comment (for the escape character esc).
std::string_view uncommented(std::string_view line, char esc) {
  for (std::size_t k = 0; k + 1 < line.size(); k++) {
    if (line[k] != esc) continue;
    if (line[k + 1] == '"') return line.substr(0, k);
    // A doubled escape character is stepped over as a pair, so that its second half followed by a
    // quote is not taken for the start of a comment.
    if (line[k + 1] == esc) k++;
  }
  return line;
}

// from and to form a half-open range of columns; name_col is where the bare name starts inside it.
struct EscapeAt {
  std::string name;
  std::size_t from, to;  // the whole escape, delimiters included
  std::size_t name_col;
};

// The escapes of a line: \name\, \name at the end of the line, and in a
// macro body \\name\\, which the body keeps as \name\ for the time it runs.
std::vector<EscapeAt> escapes(std::string_view line, char esc) {
  std::vector<EscapeAt> out;
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] != esc) {
      k++;
      continue;
    }
    if (k + 1 < line.size() && line[k + 1] == '"') break;
    if (k + 1 < line.size() && line[k + 1] == esc) {
      // \\name\\ : an escape kept for later
      const std::size_t from = k + 2;
      std::size_t e = from;
      while (e < line.size() && line[e] != esc) e++;
      if (e > from && e + 1 < line.size() && line[e + 1] == esc) {
        out.push_back({std::string(line.substr(from, e - from)), k, e + 2, from});
        k = e + 2;
      } else {
        k += 2;
      }
      continue;
    }
    const std::size_t from = k + 1;
    std::size_t e = from;
    while (e < line.size() && line[e] != esc) e++;
    // The name can be empty here only when a single escape character ends the line; a doubled one
    // was handled above. The range takes in the closing delimiter if there is one, otherwise it
    // stops at the end of the line.
    if (e > from) out.push_back({std::string(line.substr(from, e - from)), k,
                                 e < line.size() ? e + 1 : e, from});
    k = e < line.size() ? e + 1 : e;
  }
  return out;
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '#'; }

// The register names of a numeric argument (string comparisons passed over).
std::vector<Word> expression_names(const Word& arg) {
  // Columns are offset by arg.col, so x+2*y in an argument at column 4 gives x at 4 and y at 8.
  // Letters that follow a digit directly belong to the number: 3x yields no name.
  std::vector<Word> out;
  const std::string& s = arg.text;
  std::size_t k = 0;
  while (k < s.size()) {
    const char c = s[k];
    // A comparison needs three equal delimiters. With fewer, the scan stops and the rest of the
    // argument yields no names.
    if (c == '\'' || c == '"') {  // 'abc'abc'
      const std::size_t second = s.find(c, k + 1);
      const std::size_t third = second == std::string::npos ? second : s.find(c, second + 1);
      if (third == std::string::npos) break;
      k = third + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t e = k;
      while (e < s.size() && name_char(s[e])) e++;
      out.push_back({s.substr(k, e - k), arg.col + k, e - k});
      k = e;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (k < s.size() && name_char(s[k])) k++;
    } else {
      k++;
    }
  }
  return out;
}

// Which arguments of a built-in command are numeric expressions: a bit per
// argument (0 none).
unsigned numeric_args(std::string_view two) {
  // Bit k stands for argument k counted from 0: 1 is the first argument, 2 the second, and 15 the
  // first four. The transparent comparator lets find take a string_view without building a string.
  static const std::map<std::string, unsigned, std::less<>> table = {
      {"if", 1}, {"ie", 1}, {"nr", 2}, {"sp", 1}, {"ls", 1}, {"ne", 1}, {"bp", 1},
      {"pl", 1}, {"m1", 1}, {"m2", 1}, {"m3", 1}, {"m4", 1}, {"po", 1}, {"ce", 1},
      {"ti", 1}, {"ev", 1}, {"ff", 1}, {"st", 1}, {"pm", 1}, {"^z", 1}, {"go", 1},
      {"nm", 15}, {"wh", 1}, {"ch", 2}, {"it", 1}, {"dt", 1}, {"fr", 1}, {"nn", 1}};
  auto it = table.find(two);
  return it == table.end() ? 0 : it->second;
}

// Built-in commands are told apart by their first two characters only, so a longer word is handled
// like the command it begins with. A shorter word comes back unchanged.
std::string two_letters(const std::string& word) { return word.substr(0, 2); }

// Reads one file as a state machine: line must be given the lines in order, and end must be called
// once after the last. An open macro body is tested before an .ig region, so inside a body .ig,
// .de and the other commands have no effect here. Results go straight into the Analysis passed in,
// which must outlive the scanner.
class Scanner {
 public:
  explicit Scanner(Analysis& a) : a_(a) {}

  void line(int n, std::string_view text) {
    line_ = n;
    if (in_body_) {
      body_line(text);
      return;
    }
    if (!ignore_.empty()) {
      // The end mark is compared as a prefix after the period, so a longer line beginning with it
      // ends the region too. The closing line is consumed and not read as a command.
      if (text.size() > ignore_.size() && text[0] == '.' &&
          text.substr(1, ignore_.size()) == ignore_) {
        a_.folds.push_back({ignore_from_, n, true});
        ignore_.clear();
      }
      return;
    }
    // Escapes are collected from the full line because escapes itself stops at a comment. This
    // comes before command, so an .ic on this line changes the escape character only from the next
    // line on.
    uses_in_escapes(text);
    const std::string_view code = uncommented(text, esc_);
    if (!code.empty() && code[0] == '.') command(code, 0);
  }

  // Whatever is still open at the end of the file is folded down to the last line, so an
  // unfinished body, ignored region or block still gets a fold.
  void end(int last) {
    if (in_body_) close_body(last);
    if (!ignore_.empty()) a_.folds.push_back({ignore_from_, last, true});
    for (int b : blocks_) a_.folds.push_back({b, last, false});
  }

 private:
  void uses_in_escapes(std::string_view text) {
    for (const EscapeAt& e : escapes(text, esc_))
      a_.uses.push_back({Space::value, e.name, {line_, e.name_col, e.name.size()}});
  }

  void body_line(std::string_view text) {
    if (text.substr(0, 3) == ".;;") {
      close_body(line_);
      return;
    }
    // macro_ is -1 for a body opened by .am or by a .de without a name; the lines of such a body
    // are scanned for uses but not kept.
    if (macro_ >= 0 && a_.definitions[static_cast<std::size_t>(macro_)].body.size() < BODY_LINES)
      a_.definitions[static_cast<std::size_t>(macro_)].body.emplace_back(text);
    uses_in_escapes(text);
    const std::string_view code = uncommented(text, esc_);
    // The calls of a body are uses too; its definitions are not made until
    // it runs.
    if (code.size() > 1 && code[0] == '.' && code[1] != '.') {
      const Command c = parse_command(code, 0);
      if (!c.name.text.empty()) call_use(c.name);
    }
  }

  // end is the line of the closing .;; or, from end(), the last line of the file. Resetting macro_
  // matters because the next body may come from .am, which leaves it untouched.
  void close_body(int end) {
    a_.folds.push_back({body_from_, end, false});
    if (macro_ >= 0) a_.definitions[static_cast<std::size_t>(macro_)].end_line = end;
    in_body_ = false;
    macro_ = -1;
  }

  Span span(const Word& w) const { return {line_, w.col, w.len}; }

  // Drops the period from the span: .xy at column 0 is recorded at column 1 with length 2. The
  // name must not be empty, or the unsigned subtraction would work on a bare period.
  void call_use(const Word& w) {
    a_.uses.push_back({Space::call, w.text, {line_, w.col + 1, w.len - 1}});
  }

  void define(Kind k, const Word& name, const std::string& command, std::string value = {}) {
    a_.definitions.push_back({k, name.text, span(name), line_, command, std::move(value), {}});
  }

  // Handles one command whose period stands at index at, and calls itself for the command that
  // follows a condition. Every command word is recorded as a call, built-in or not, since a macro
  // may bear any name.
  void command(std::string_view code, std::size_t at) {
    const Command c = parse_command(code, at);
    const std::string& word = c.name.text;
    if (word.empty() || word[0] == '.' || word.substr(0, 2) == ";;") return;  // .. and .;;
    call_use(c.name);
    const std::string two = two_letters(word);
    const auto& args = c.args;
    auto arg = [&](std::size_t k) -> const Word* { return k < args.size() ? &args[k] : nullptr; };
    const unsigned numeric = numeric_args(two);
    // The limit of 8 arguments keeps the shift within the mask. For .nr x y+1 the mask is 2, so
    // only the second argument is searched and y becomes a use.
    for (std::size_t k = 0; k < args.size() && k < 8; k++)
      if (numeric & (1u << k))
        for (const Word& w : expression_names(args[k]))
          a_.uses.push_back({Space::value, w.text, span(w)});

    if (two == "de" || two == "am") {
      if (const Word* n = arg(0)) {
        if (two == "de") {
          // Taken before define appends, so that it is the index the new definition is about to
          // get.
          macro_ = static_cast<int>(a_.definitions.size());
          define(Kind::macro, *n, ".de");
        } else {
          a_.uses.push_back({Space::call, n->text, span(*n)});
        }
      }
      // Set even when the name is missing: the lines up to .;; are a body all the same and must
      // not be read as commands.
      in_body_ = true;
      body_from_ = line_;
    } else if (two == "ds") {
      if (const Word* n = arg(0)) {
        // The value: the first word, or the quoted text.
        std::string value;
        if (const Word* v = arg(1)) value = v->text;
        define(Kind::string, *n, ".ds", value);
      }
    } else if (two == "nr") {
      if (const Word* n = arg(0)) {
        const Word* v = arg(1);
        // A signed value changes a register that already exists, so .nr x +1 is a use of x, while
        // .nr x 5 defines it. A missing value is recorded as 1, and # is never recorded as a
        // definition.
        if (v && !v->text.empty() && (v->text[0] == '+' || v->text[0] == '-'))
          a_.uses.push_back({Space::value, n->text, span(*n)});
        else if (n->text != "#")
          define(Kind::reg, *n, ".nr", v ? v->text : "1");
      }
    } else if (two == "af") {
      if (const Word* n = arg(0)) a_.uses.push_back({Space::value, n->text, span(*n)});
    } else if (two == "di" || two == "da") {
      if (const Word* n = arg(0)) {
        if (two == "di")
          define(Kind::diversion, *n, ".di");
        else
          a_.uses.push_back({Space::call, n->text, span(*n)});
      }
    } else if (two == "wh" || two == "it" || two == "dt") {
      if (const Word* m = arg(1)) a_.uses.push_back({Space::call, m->text, span(*m)});
    } else if (two == "ch" || two == "em") {
      if (const Word* m = arg(0)) a_.uses.push_back({Space::call, m->text, span(*m)});
    } else if (two == "rm" || two == "rn") {
      for (const Word& w : args)
        if (w.text != "?") a_.uses.push_back({Space::call, w.text, span(w)});
    } else if (two == "so") {
      if (const Word* f = arg(0)) a_.sources.push_back({f->text, span(*f)});
    } else if (two == "ig") {
      if (const Word* x = arg(0)) {
        // Only the first two characters of the argument are kept as the end mark. Without an
        // argument ignore_ stays empty, which means that nothing is skipped.
        ignore_ = x->text.substr(0, 2);
        ignore_from_ = line_;
      }
    } else if (two == "ic") {
      esc_ = arg(0) && !arg(0)->text.empty() ? arg(0)->text[0] : '\\';
    } else if (two == "ot") {
      if (const Word* k = arg(0); k && k->text.size() >= 2)
        a_.printer_codes.push_back({k->text.substr(0, 2), span(*k)});
    } else if (two == "{") {
      blocks_.push_back(line_);
    } else if (two == "}") {
      // A closing brace pairs with the innermost open block; one without an open block is ignored.
      if (!blocks_.empty()) {
        a_.folds.push_back({blocks_.back(), line_, false});
        blocks_.pop_back();
      }
    }
    // The rest of a conditional may be a command, and may open a block.
    if (two == "if" || two == "ie" || two == "el") {
      // For .if and .ie the first argument is the condition, so the nested command can only be the
      // second; .el has no condition.
      const std::size_t skip = two == "el" ? 0 : 1;
      if (args.size() > skip) {
        const Word& next = args[skip];
        // A quoted word's column lies just after its quote, so the character before it tells
        // quoted text starting with a period from a real command. In .if x>1 .sp 2 the nested
        // command is found at column 8 and handled with its columns intact.
        if (next.col > 0 && code[next.col] == '.' && code[next.col - 1] != '"') {
          if (next.text == ".{")
            blocks_.push_back(line_);
          else
            command(code, next.col);
        }
      }
    }
  }

  Analysis& a_;
  int line_ = 0;
  char esc_ = '\\';
  bool in_body_ = false;
  int body_from_ = 0;
  // Index into a_.definitions of the macro whose body is being read, or -1 when there is none.
  int macro_ = -1;
  std::string ignore_;
  int ignore_from_ = 0;
  // Lines of the blocks still open, innermost last.
  std::vector<int> blocks_;
};

}  // namespace

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::macro: return "macro";
    case Kind::string: return "string";
    case Kind::reg: return "register";
    case Kind::diversion: return "diversion";
  }
  return "";
}

// Macros and diversions share one set of names, strings and registers the other. The scanner files
// its uses under the same two spaces, which is what lets named_at and definitions_of match them.
Space space_of(Kind k) { return k == Kind::macro || k == Kind::diversion ? Space::call : Space::value; }

Analysis analyse(std::string_view text) {
  Analysis a;
  Scanner scan(a);
  int n = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    std::string_view line = text.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    scan.line(n, line);
    n++;
    from = to + 1;
  }
  scan.end(std::max(0, n - 1));
  // Folds are recorded when they close, so an inner block comes before the one around it; sorting
  // puts them in order of their first line.
  std::sort(a.folds.begin(), a.folds.end(),
            [](const Fold& x, const Fold& y) { return x.start < y.start; });
  return a;
}

Token token_at(std::string_view line, int line_no, std::size_t col, char escape) {
  Token t;
  for (const EscapeAt& e : escapes(line, escape)) {
    if (col >= e.from && col < std::max(e.to, e.from + 1)) {
      t.what = Token::What::escape;
      t.text = e.name;
      t.where = {line_no, e.name_col, e.name.size()};
      return t;
    }
  }
  // Printer codes ^c and translations ~c.
  for (std::size_t k : {col, col > 0 ? col - 1 : col}) {
    // Both col and the column before it are tried, so either character of the pair is enough. The
    // exception for the first columns of a command line keeps a command such as .^z from being
    // read as a printer code.
    if (k + 1 < line.size() && (line[k] == '^' || line[k] == '~') && !(line[0] == '.' && k < 3)) {
      t.what = line[k] == '^' ? Token::What::code : Token::What::translation;
      t.text = std::string(line.substr(k, 2));
      t.where = {line_no, k, 2};
      return t;
    }
  }
  const std::string_view code = uncommented(line, escape);
  std::size_t at = 0;
  while (!code.empty() && code[0] == '.' && at < code.size()) {
    const Command c = parse_command(code, at);
    if (col >= c.name.col && col < c.name.col + c.name.len) {
      t.what = Token::What::command;
      t.text = c.name.text;
      t.where = {line_no, c.name.col, c.name.len};
      return t;
    }
    const std::string two = two_letters(c.name.text);
    const unsigned numeric = numeric_args(two);
    for (std::size_t k = 0; k < c.args.size(); k++) {
      const Word& w = c.args[k];
      if (col < w.col || col >= w.col + w.len) continue;
      // The cases mirror Scanner::command: an argument recorded there as a macro, diversion,
      // string or register name gets the matching kind here.
      if (two == "so" && k == 0) {
        t.what = Token::What::source;
      } else if (((two == "wh" || two == "it" || two == "dt") && k == 1) ||
                 ((two == "ch" || two == "em" || two == "de" || two == "am" || two == "di" ||
                   two == "da" || two == "rm" || two == "rn") &&
                  (k == 0 || two == "rm" || two == "rn"))) {
        t.what = Token::What::call_argument;
      } else if ((two == "ds" || two == "nr" || two == "af") && k == 0) {
        t.what = Token::What::expression;
      } else if (k < 8 && (numeric & (1u << k))) {
        for (const Word& n : expression_names(w))
          if (col >= n.col && col < n.col + n.len) {
            t.what = Token::What::expression;
            t.text = n.text;
            t.where = {line_no, n.col, n.len};
            return t;
          }
        break;
      } else {
        // An argument with no meaning for this command may belong to one nested in a conditional,
        // so the search leaves the arguments and goes on to the test below.
        break;
      }
      t.text = w.text;
      t.where = {line_no, w.col, w.len};
      return t;
    }
    // On to the command in the rest of a conditional.
    const std::size_t skip = two == "el" ? 0 : 1;
    if ((two == "if" || two == "ie" || two == "el") && c.args.size() > skip &&
        code[c.args[skip].col] == '.' && c.args[skip].col > at) {
      // The next period always lies further right, which is what ends the loop. For .if x .sp y, a
      // column on y matches nothing under .if and is found when the line is parsed again from .sp.
      at = c.args[skip].col;
      continue;
    }
    break;
  }
  return t;
}

const GroupFile* Group::file(const std::string& path) const {
  for (const GroupFile& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

// A cached result is used only if the stored text equals the given one, so an edited file is
// analysed again. The shared pointer keeps an analysis alive for groups that hold it after the
// cache has been emptied.
std::shared_ptr<const Analysis> Workspace::analysis(const std::string& path, const std::string& text) {
  auto it = cache_.find(path);
  if (it != cache_.end() && it->second.first == text) return it->second.second;
  if (cache_.size() >= CACHE_FILES) cache_.clear();
  auto a = std::make_shared<const Analysis>(analyse(text));
  cache_[path] = {text, a};
  return a;
}

Group Workspace::group_of(const std::string& root) {
  Group g;
  g.root = root;
  const Files files(store_);
  // Depth first, in the order the formatter reads the files; a file that
  // sources itself (directly or not) is read once.
  std::function<void(const std::string&, const std::string&, int, int)> visit =
      [&](const std::string& path, const std::string& holder, int line, int depth) {
        if (g.file(path) || depth > SOURCE_DEPTH) return;
        std::optional<std::string> text = files.read(path);
        GroupFile f;
        f.path = path;
        // A file that cannot be read still joins the group, with empty text and no definitions,
        // uses or sources.
        f.text = text ? std::move(*text) : std::string();
        f.analysis = analysis(path, f.text);
        f.holder = holder;
        f.holder_line = line;
        for (const SourceLine& s : f.analysis->sources)
          f.sourced.push_back(project_.find_source(s.name, path, root, files));
        const std::size_t at = g.files.size();
        g.files.push_back(std::move(f));
        // The lists are copied out because the nested visits append to g.files, and a reference to
        // one of its elements might not survive that. The two lists run in parallel: sourced[k] is
        // the path found for sources[k], empty if none was found.
        const std::vector<SourceLine> sources = g.files[at].analysis->sources;
        const std::vector<std::string> sourced = g.files[at].sourced;
        for (std::size_t k = 0; k < sources.size(); k++)
          if (!sourced[k].empty()) visit(sourced[k], path, sources[k].where.line, depth + 1);
      };
  visit(root, "", -1, 0);
  return g;
}

// Lists the roots whose groups contain path: the configured main file first, then the documents in
// the store. If none reaches it, path is its own root, so the result is never empty and group_for
// may take the front.
std::vector<std::string> Workspace::roots_for(const std::string& path) {
  std::vector<std::string> roots;
  const Settings s = project_.settings_for(path);
  if (!s.main.empty() && s.main != path && group_of(s.main).file(path)) roots.push_back(s.main);
  for (const auto& [uri, doc] : store_.all()) {
    const std::string p = uri_to_path(uri);
    if (p == path || std::find(roots.begin(), roots.end(), p) != roots.end()) continue;
    if (group_of(p).file(path)) roots.push_back(p);
  }
  if (roots.empty()) roots.push_back(path);
  return roots;
}

Group Workspace::group_for(const std::string& path) { return group_of(roots_for(path).front()); }

// Definitions are searched before uses, so a name being defined wins on its own line. For a use,
// the column just past its end counts as well, so a cursor right behind the name still finds it.
std::optional<Named> named_at(const Group& group, const std::string& path, int line,
                              std::size_t col) {
  const GroupFile* f = group.file(path);
  if (!f) return std::nullopt;
  for (const Definition& d : f->analysis->definitions)
    if (d.where.line == line && col >= d.where.col && col < d.where.col + d.where.len)
      return Named{space_of(d.kind), d.name};
  for (const Use& u : f->analysis->uses)
    if (u.where.line == line && col >= u.where.col && col <= u.where.col + u.where.len &&
        u.where.len > 0)
      return Named{u.space, u.name};
  return std::nullopt;
}

std::vector<Location> definitions_of(const Group& group, const Named& n) {
  std::vector<Location> regs, strings, calls;
  for (const GroupFile& f : group.files)
    for (const Definition& d : f.analysis->definitions) {
      if (d.name != n.name || space_of(d.kind) != n.space) continue;
      (d.kind == Kind::reg ? regs : d.kind == Kind::string ? strings : calls)
          .push_back({f.path, d.where});
    }
  // An escape finds a register before a string of the same name.
  if (n.space == Space::call) return calls;
  // Strings are returned only when the whole group defines no register of that name.
  return regs.empty() ? strings : regs;
}

std::vector<Location> references_of(const Group& group, const Named& n, bool with_definitions) {
  std::vector<Location> out;
  for (const GroupFile& f : group.files) {
    if (with_definitions)
      for (const Definition& d : f.analysis->definitions)
        if (d.name == n.name && space_of(d.kind) == n.space) out.push_back({f.path, d.where});
    for (const Use& u : f.analysis->uses)
      if (u.name == n.name && u.space == n.space) out.push_back({f.path, u.where});
  }
  // Within a line, uses are recorded by kind, escapes before the command word, and definitions are
  // added before uses, so the list needs sorting by path, line and column.
  std::sort(out.begin(), out.end(), [&](const Location& a, const Location& b) {
    if (a.path != b.path) return a.path < b.path;
    if (a.where.line != b.where.line) return a.where.line < b.where.line;
    return a.where.col < b.where.col;
  });
  return out;
}

}  // namespace tavix::lsp
