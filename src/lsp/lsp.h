// lsp.h -- tavix-lsp, the language server: what its stages may call.
//
//   rpc.cpp          Reader, Writer: JSON-RPC messages framed by Content-Length
//   store.cpp        Store, Document: the open documents, their edits, and the
//                    positions of the protocol (UTF-16 or UTF-8 columns)
//   project.cpp      Settings, Project: the options a document is read with
//                    (client settings, the project file tavix.project), and
//                    where a .so file is found
//   analysis.cpp     analyse: the definitions, references, .so lines, folds and
//                    escapes of one file; Workspace: the files a document
//                    sources, analysed, and the look-ups across them
//   reference.cpp    Reference: the command reference (doc/reference.json,
//                    compiled in) and its hover texts
//   hover.cpp        hover: the description of what stands under the cursor
//   completion.cpp   complete: command names, names in escapes, registers
//   diagnostics.cpp  diagnose: a --where --lint run of the formatter in this
//                    process, its messages placed on files, lines and words
//   server.cpp       Server: the methods of the protocol, the diagnostics
//                    worker
//   main.cpp         main: the protocol on standard input and output
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavix::lsp {

using json = nlohmann::json;

// ---- rpc.cpp
// A message body is at most this long; a longer one is read past and refused.
constexpr std::size_t MAX_MESSAGE = 64u << 20;

// Reads one message after another: headers up to an empty line, then
// Content-Length bytes of JSON.
class Reader {
 public:
  explicit Reader(std::istream& in) : in_(in) {}
  struct Read {
    enum class Status { message, malformed, end } status = Status::end;
    json message;       // when status is message
    std::string error;  // when malformed: what was wrong
  };
  Read next();

 private:
  std::istream& in_;
};

// Writes messages, each framed with its Content-Length; safe from any thread.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}
  void send(const json& message);

 private:
  std::ostream& out_;
  std::mutex mutex_;
};

// ---- store.cpp
// How the protocol counts the columns of a position.
enum class Columns { utf16, utf8 };

struct Position {
  int line = 0;       // 0-based
  int character = 0;  // in the negotiated columns
};

// One open document: its text and where its lines begin.
class Document {
 public:
  Document(std::string uri, std::string text, int64_t version);
  const std::string& uri() const { return uri_; }
  const std::string& text() const { return text_; }
  int64_t version() const { return version_; }
  int lines() const { return static_cast<int>(starts_.size()); }
  // The line without its line end (CR LF or LF); empty past the end.
  std::string_view line(int n) const;
  // The byte offset of a protocol position (clamped into the text).
  std::size_t offset(Position p, Columns c) const;
  // Replaces the bytes [from, to) and renumbers the lines.
  void replace(std::size_t from, std::size_t to, std::string_view with);
  void set(std::string text, int64_t version);
  void set_version(int64_t v) { version_ = v; }

 private:
  void index();
  std::string uri_;
  std::string text_;
  int64_t version_;
  std::vector<std::size_t> starts_;  // the offset of each line
};

// Line n (0-based) of a text, without its line end; empty past the end.
std::string_view line_of(std::string_view text, int n);

// Columns of a line: a byte column to a protocol column and back.
int protocol_column(std::string_view line, std::size_t byte, Columns c);
std::size_t byte_column(std::string_view line, int column, Columns c);

// The open documents by URI.
class Store {
 public:
  Document& open(const std::string& uri, std::string text, int64_t version);
  // Applies the changes of a didChange (whole text or ranges); false when the
  // document is not open.
  bool change(const std::string& uri, int64_t version, const json& changes, Columns c);
  void close(const std::string& uri);
  const Document* find(const std::string& uri) const;
  const std::map<std::string, Document>& all() const { return documents_; }

 private:
  std::map<std::string, Document> documents_;
};

// file:///a%20b/c.tvx <-> /a b/c.tvx
std::string uri_to_path(const std::string& uri);
std::string path_to_uri(const std::string& path);

// ---- project.cpp
// How the documents of a folder are read: from the client's settings and the
// project file tavix.project of the document's folder or a folder above it.
struct Settings {
  std::vector<std::string> options;  // --utf8, --cp437: passed to every run
  std::vector<std::string> path;     // folders looked in for .so files (TAVIX_PATH)
  std::string main;                  // the main document, whose run checks the others
};
// Reads the client's settings (initializationOptions, or the "tavix" part of
// didChangeConfiguration); unknown keys are ignored.
Settings settings_from_json(const json& j);

// Reads the files the formatter and the analysis ask for: the open
// documents first, then the disk.
class Files {
 public:
  explicit Files(const Store& store) : store_(store) {}
  std::optional<std::string> read(const std::string& path) const;
  bool exists(const std::string& path) const;
  // True when the path is an open document: its text is what the editor
  // holds, in UTF-8 as the protocol carries it.
  bool is_open(const std::string& path) const;

 private:
  const Store& store_;
};

class Project {
 public:
  explicit Project(Settings client) : client_(std::move(client)) {}
  void set_client(Settings s) { client_ = std::move(s); }
  // The settings for a document: the client's, with those of the project
  // file (nearest folder upwards) on top; main is made absolute.
  Settings settings_for(const std::string& path) const;
  // The file a .so NAME in the file HOLDER (run from the folder of ROOT)
  // reads, as the formatter looks: the root's folder, the holder's folder,
  // the path folders, the installed data folder; in each the upper-case
  // name, the name as written, then a name that matches without regard to
  // case.  Empty when none is found.
  std::string find_source(const std::string& name, const std::string& holder,
                          const std::string& root, const Files& files) const;

 private:
  Settings client_;
};

// The name in a folder, as the formatter opens it: upper case first, then as
// written, then the one entry whose name matches without regard to case.
std::string find_in_folder(const std::string& folder, const std::string& name, const Files& files);

// ---- analysis.cpp
enum class Kind { macro, string, reg, diversion };
const char* kind_name(Kind k);
// Macros and diversions are called as commands; strings and registers are
// values in escapes and expressions.
enum class Space { call, value };
Space space_of(Kind k);

struct Span {
  int line = 0;         // 0-based
  std::size_t col = 0;  // byte column in the line
  std::size_t len = 0;  // bytes
};

struct Definition {
  Kind kind;
  std::string name;
  Span where;        // the name on the defining line
  int end_line;      // the last line of a macro body (.;;), else the line
  std::string command;  // .de .am .ds .nr .di .da .rn
  std::string value;    // a string's value, a register's number
  std::vector<std::string> body;  // a macro's first lines
};

struct Use {
  Space space;
  std::string name;
  Span where;
};

struct SourceLine {
  std::string name;  // as written on the .so line
  Span where;        // the name
};

struct Fold {
  int start, end;
  bool comment;  // .ig
};

// What one file defines and uses.
struct Analysis {
  std::vector<Definition> definitions;
  std::vector<Use> uses;
  std::vector<SourceLine> sources;
  std::vector<Fold> folds;
  std::vector<std::pair<std::string, Span>> printer_codes;  // .ot ^c or ~c: the code, where
};
Analysis analyse(std::string_view text);

// A file of a document's group, with its analysis.
struct GroupFile {
  std::string path;
  std::shared_ptr<const Analysis> analysis;
  std::string text;
  // For each .so line of this file, the path it reads (empty: not found).
  std::vector<std::string> sourced;
  std::string holder;  // the file whose .so read it (empty for the root)
  int holder_line = -1;
};

// The files a run of the root document reads, in the order of reading.
struct Group {
  std::string root;
  std::vector<GroupFile> files;
  const GroupFile* file(const std::string& path) const;
};

// Analyses files, keeping the analysis of each until its text changes.
class Workspace {
 public:
  Workspace(const Store& store, const Project& project) : store_(store), project_(project) {}
  // The group a document belongs to: that of the project's main document or
  // of an open document that sources it, else its own.
  Group group_for(const std::string& path);
  Group group_of(const std::string& root);
  // The roots whose groups hold the path (for the diagnostics after a change).
  std::vector<std::string> roots_for(const std::string& path);

 private:
  std::shared_ptr<const Analysis> analysis(const std::string& path, const std::string& text);
  const Store& store_;
  const Project& project_;
  std::map<std::string, std::pair<std::string, std::shared_ptr<const Analysis>>> cache_;
};

// What stands at a byte column of a line.
struct Token {
  enum class What { none, command, escape, code, translation, expression, call_argument, source }
      what = What::none;
  std::string text;  // the command word, escape name, code letter, register name...
  Span where;
};
Token token_at(std::string_view line, int line_no, std::size_t col, char escape = '\\');

// ---- reference.cpp
class Reference {
 public:
  Reference();
  // The entry of a built-in command (".ad"), or null.
  const json* command(const std::string& name) const;
  const json* readonly_name(const std::string& name) const;
  const json* code(char letter) const;
  const json* escape_form(std::size_t k) const;
  const json& table() const { return table_; }
  std::string command_text(const json& entry) const;

 private:
  json table_;
};
// The JSON text of doc/reference.json, compiled in (reference_data.cpp).
extern const char* const REFERENCE_JSON;

// ---- hover.cpp
// Markdown for what stands at the position, or nothing.
std::optional<std::string> hover(const Group& group, const std::string& path, int line,
                                 std::size_t col, const Reference& ref);

// ---- definitions and references across the group (analysis.cpp)
struct Location {
  std::string path;
  Span where;
};
// The name under the cursor as a definition or use, with its space.
struct Named {
  Space space;
  std::string name;
};
std::optional<Named> named_at(const Group& group, const std::string& path, int line,
                              std::size_t col);
std::vector<Location> definitions_of(const Group& group, const Named& n);
std::vector<Location> references_of(const Group& group, const Named& n, bool with_definitions);

// ---- completion.cpp
struct Completion {
  std::string label;
  int kind;  // the protocol's CompletionItemKind
  std::string detail;
  std::string documentation;  // Markdown
};
struct Completions {
  std::size_t from = 0;  // byte column where the completed word begins
  std::vector<Completion> items;
};
Completions complete(const Group& group, const std::string& path, int line, std::size_t col,
                     const Reference& ref);

// ---- diagnostics.cpp
struct Diagnostic {
  std::string path;
  Span where;
  int severity;  // 1 error, 2 warning, 3 information
  std::string message;
};
// Formats the group's root with --where --lint and the settings' options;
// every message of the run placed on its file (the files of the group and
// the .so lines that read them).
std::vector<Diagnostic> diagnose(const Group& group, const Settings& settings, const Files& files,
                                 const Project& project);

// ---- server.cpp
class Server {
 public:
  explicit Server(Writer& out);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // Handles one message; false once the client has said exit.
  bool handle(const json& message);
  // A message that could not be read: answered with a parse error.
  void malformed(const std::string& error);
  int exit_status() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace tavix::lsp
