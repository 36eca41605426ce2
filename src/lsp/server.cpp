// server.cpp -- the methods of the protocol, answered on the reading thread,
// and the diagnostics, made on a worker thread of their own so that a long
// or runaway document never keeps the server from answering.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <thread>

#include "lsp/lsp.h"

#ifndef TAVIX_VERSION
// Stands in when the build defines no version; initialize sends it to the client in serverInfo.
#define TAVIX_VERSION "0"
#endif

namespace tavix::lsp {

namespace {

// The protocol's error codes.
constexpr int PARSE_ERROR = -32700, INVALID_REQUEST = -32600, METHOD_NOT_FOUND = -32601,
              INVALID_PARAMS = -32602, NOT_INITIALIZED = -32002;
// Its SymbolKind values.
constexpr int SYMBOL_FUNCTION = 12, SYMBOL_VARIABLE = 13, SYMBOL_STRING = 15, SYMBOL_STRUCT = 23;

// Thrown by need and at for params that cannot be used. handle catches it: a request gets
// INVALID_PARAMS, a notification, which may not be answered, only a log message.
struct BadParams {
  std::string what;
};

// Returns a reference into j, so j must outlive its use. The check comes first because operator[]
// on a const json requires the key to exist.
const json& need(const json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) throw BadParams{std::string("no ") + key + " in params"};
  return j[key];
}

// A diagnostics run waiting for the worker: the root, and a copy of what it
// reads, taken when the change came.
struct Job {
  std::string root;
  Store store;
  // The settings for this root, handed to diagnose.
  Settings settings;
  // The client's settings, from which run builds a Project of its own.
  Settings client;
  bool forget = false;  // the root was closed: its diagnostics go
};

}  // namespace

// The reading thread calls the request and notification methods, which work on store, project and
// workspace. A change ends in schedule, which puts a Job holding copies into jobs; the worker
// takes it in work, makes the diagnostics in run and sends them through publish. The mutex guards
// jobs, stop and busy.
struct Server::State {
  Writer& writer;
  Store store;
  Project project{Settings{}};
  // Built from store and project, so it must stay declared after both.
  Workspace workspace{store, project};
  Reference ref;
  // The unit of a column on the wire. UTF-16 is the protocol's default; initialize switches to
  // bytes when the client offers them.
  Columns columns = Columns::utf16;
  bool initialized = false;
  bool shut_down = false;
  Settings client;

  // The worker and what it shares with the reading thread.
  std::mutex mutex;
  // Signalled when a job is queued or stop is set.
  std::condition_variable wake;
  // Signalled when the worker comes back for its next job; drain waits on it.
  std::condition_variable idle;
  std::vector<Job> jobs;  // one a root, the newest copy
  bool stop = false;
  // True from the moment a job is taken until the worker is back in its loop, since jobs alone
  // does not show a run in progress.
  bool busy = false;
  std::thread worker;
  // The worker's own: what each root's last run published, by URI.
  std::map<std::string, std::map<std::string, json>> published;

  explicit State(Writer& w) : writer(w) {
    if (const char* p = std::getenv("TAVIX_PATH")) client = settings_from_json(json{{"path", p}});
    project.set_client(client);
    // Started in the body, not in an initializer, because the thread uses members such as
    // published that are declared after worker and must be constructed first.
    worker = std::thread([this] { work(); });
  }

  ~State() {
    {
      // The flag is set under the mutex so that the worker cannot miss it between testing its
      // condition and going to sleep.
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
      jobs.clear();
    }
    wake.notify_all();
    // A run in progress is finished first. The join must come before the members are destroyed, as
    // the worker uses them.
    worker.join();
  }

  void reply(const json& id, json result) {
    writer.send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void error(const json& id, int code, const std::string& message) {
    writer.send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
  }
  void notify(const std::string& method, json params) {
    writer.send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  void log(int type, const std::string& message) {
    notify("window/logMessage", {{"type", type}, {"message", message}});
  }

  // ---- positions
  json position(std::string_view line, int n, std::size_t col) const {
    return {{"line", n}, {"character", protocol_column(line, col, columns)}};
  }
  // A span lies within one line and counts in bytes. Both ends are converted separately, since the
  // length may differ in UTF-16: a two-byte letter is 1 unit long.
  json range(std::string_view text, const Span& s) const {
    const std::string_view l = line_of(text, s.line);
    return {{"start", position(l, s.line, s.col)}, {"end", position(l, s.line, s.col + s.len)}};
  }
  std::string uri_of(const Store& st, const std::string& path) const {
    for (const auto& [uri, doc] : st.all())
      if (uri_to_path(uri) == path) return uri;
    return path_to_uri(path);
  }
  // For a path outside the group the text is taken as empty, so the line is kept and both columns
  // become 0.
  json location(const Group& g, const Location& at) const {
    const GroupFile* f = g.file(at.path);
    return {{"uri", uri_of(store, at.path)}, {"range", range(f ? f->text : "", at.where)}};
  }

  // The open document a request names, and the byte column of its position.
  struct At {
    const Document* doc;
    std::string path;
    int line;
    std::size_t col;
  };
  // Throws BadParams when the document is not open. The position is optional, as requests for
  // symbols, folds and links carry none; line and column then stay 0. The doc pointer refers into
  // store and is not owned.
  At at(const json& params) {
    const json& td = need(params, "textDocument");
    const std::string uri = need(td, "uri").get<std::string>();
    const Document* doc = store.find(uri);
    if (!doc) throw BadParams{"the document is not open: " + uri};
    At a{doc, uri_to_path(uri), 0, 0};
    if (params.contains("position")) {
      const json& p = params["position"];
      a.line = need(p, "line").get<int>();
      // From here on the column counts bytes, as the analysis does; the way back to the client
      // goes through position.
      a.col = byte_column(doc->line(a.line), need(p, "character").get<int>(), columns);
    }
    return a;
  }

  // ---- diagnostics
  void schedule(const std::string& path) {
    std::vector<std::string> roots = workspace.roots_for(path);
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& root : roots) {
      // A waiting job for the same root is dropped, as its copy is out of date. Three quick edits
      // during a long run thus leave one job, with the text of the third.
      jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.root == root; }),
                 jobs.end());
      jobs.push_back({root, store, project.settings_for(root), client, false});
    }
    wake.notify_all();
  }

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        // Reached at the start and after each run, so drain is woken as soon as a run ends.
        busy = false;
        idle.notify_all();
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        // Tested before the queue is used: when the wait ends because of stop, jobs may be empty
        // and front would be undefined.
        if (stop) return;
        job = std::move(jobs.front());
        jobs.erase(jobs.begin());
        busy = true;
      }
      // Runs with the mutex released, so that schedule on the reading thread does not wait for a
      // long document.
      run(job);
    }
  }

  void run(const Job& job) {
    // Creates an empty entry on the first run of a root.
    auto& mine = published[job.root];
    std::map<std::string, json> by_uri;
    // The client keeps diagnostics until a new list for the URI arrives, so each URI published
    // before starts with an empty list. If the last run reported on A and B and this one only on
    // A, B is still sent and so cleared.
    for (const auto& [uri, old] : mine) by_uri[uri] = json::array();  // cleared where gone
    if (job.forget) {
      // This ends the life of what mine refers to. by_uri already holds the URIs, and publish must
      // no longer find the entry.
      published.erase(job.root);
    } else {
      // Built on the job's copies, not on the members project and workspace, which the reading
      // thread goes on using.
      Project p(job.client);
      Workspace ws(job.store, p);
      const Group g = ws.group_of(job.root);
      const Files files(job.store);
      // Files without a finding are listed too, so that they are published with an empty list.
      for (const GroupFile& f : g.files) by_uri[uri_of(job.store, f.path)] = json::array();
      for (const Diagnostic& d : diagnose(g, job.settings, files, p)) {
        const GroupFile* f = g.file(d.path);
        // A diagnostic may name a path outside the group: the missing entry is then created here
        // as null, which push_back turns into an array, and the columns become 0.
        by_uri[uri_of(job.store, d.path)].push_back({{"range", range(f ? f->text : "", d.where)},
                                                     {"severity", d.severity},
                                                     {"source", "tavix"},
                                                     {"message", d.message}});
      }
      // Must come before the loop below, because publish reads from published and not from by_uri.
      mine = by_uri;
    }
    for (const auto& [uri, _] : by_uri) publish(job.store, uri);
  }

  // Every root's diagnostics for the URI, in one notification.
  void publish(const Store& st, const std::string& uri) {
    // A notification replaces all that the client shows for the URI. If two roots both read the
    // same macro file, sending one root's list alone would wipe out the other's, so the lists are
    // joined; equal entries are not merged.
    json list = json::array();
    for (const auto& [root, by_uri] : published)
      if (auto it = by_uri.find(uri); it != by_uri.end())
        for (const json& d : it->second) list.push_back(d);
    json params = {{"uri", uri}, {"diagnostics", std::move(list)}};
    // The version of the copy this job read, which may be older than the text now open. A file
    // that is not open has none.
    if (const Document* d = st.find(uri)) params["version"] = d->version();
    notify("textDocument/publishDiagnostics", std::move(params));
  }

  // ---- the methods
  json initialize(const json& params) {
    const json caps = params.value("capabilities", json::object());
    // The client lists the encodings it can handle. Bytes are chosen if utf-8 is among them, in
    // whatever place; otherwise columns stays UTF-16.
    if (caps.contains("general") && caps["general"].contains("positionEncodings")) {
      for (const json& e : caps["general"]["positionEncodings"])
        if (e == "utf-8") columns = Columns::utf8;
    }
    if (params.contains("initializationOptions")) {
      client = settings_from_json(params["initializationOptions"]);
      // The options replace the settings the constructor made from the environment, so a path
      // missing from them is filled in again from TAVIX_PATH.
      if (client.path.empty())
        if (const char* p = std::getenv("TAVIX_PATH")) client.path = settings_from_json(json{{"path", p}}).path;
      project.set_client(client);
    }
    initialized = true;
    // The encoding reported here binds both sides for every later position. Change 2 asks for
    // incremental edits, which Store::change applies; saves need no text because the store already
    // has it.
    return {{"capabilities",
             {{"positionEncoding", columns == Columns::utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
              {"hoverProvider", true},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentSymbolProvider", true},
              {"foldingRangeProvider", true},
              {"documentLinkProvider", {{"resolveProvider", false}}},
              {"completionProvider", {{"triggerCharacters", {".", "\\"}}}}}},
            {"serverInfo", {{"name", "tavix-lsp"}, {"version", TAVIX_VERSION}}}};
  }

  json hover_at(const json& params) {
    const At a = at(params);
    const Group g = workspace.group_for(a.path);
    std::optional<std::string> text = hover(g, a.path, a.line, a.col, ref);
    // A null result tells the client that there is nothing to show.
    if (!text) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", *text}}}};
  }

  json definition(const json& params) {
    const At a = at(params);
    const Group g = workspace.group_for(a.path);
    const GroupFile* f = g.file(a.path);
    json out = json::array();
    if (!f) return out;
    // A .so name leads to its file.
    for (std::size_t k = 0; k < f->analysis->sources.size(); k++) {
      const Span& s = f->analysis->sources[k].where;
      // The end is inclusive, so a cursor just behind the name still counts: a name at column 4 of
      // length 5 is hit from 4 to 9. sourced runs parallel to sources, and an empty entry has no
      // file to lead to.
      if (s.line == a.line && a.col >= s.col && a.col <= s.col + s.len && !f->sourced[k].empty())
        return json::array({{{"uri", uri_of(store, f->sourced[k])},
                             {"range", {{"start", {{"line", 0}, {"character", 0}}},
                                        {"end", {{"line", 0}, {"character", 0}}}}}}});
    }
    if (auto n = named_at(g, a.path, a.line, a.col))
      for (const Location& l : definitions_of(g, *n)) out.push_back(location(g, l));
    return out;
  }

  json references(const json& params) {
    const At a = at(params);
    const Group g = workspace.group_for(a.path);
    // The declaration is included unless the client asks otherwise.
    bool decl = true;
    if (params.contains("context")) decl = params["context"].value("includeDeclaration", true);
    json out = json::array();
    if (auto n = named_at(g, a.path, a.line, a.col))
      for (const Location& l : references_of(g, *n, decl)) out.push_back(location(g, l));
    return out;
  }

  json symbols(const json& params) {
    const At a = at(params);
    // The outline needs only the document's own text, so no group is built.
    const Analysis an = analyse(a.doc->text());
    json out = json::array();
    std::set<std::string> registers;
    for (const Definition& d : an.definitions) {
      // A register is often set many times; only its first definition in the document is listed.
      // Other kinds are listed at each definition.
      if (d.kind == Kind::reg && !registers.insert(d.name).second) continue;
      const int kind = d.kind == Kind::macro ? SYMBOL_FUNCTION : d.kind == Kind::string ? SYMBOL_STRING
                       : d.kind == Kind::reg ? SYMBOL_VARIABLE : SYMBOL_STRUCT;
      const std::string_view last = a.doc->line(d.end_line);
      // Runs from the start of the first line to the end of the last, so that it encloses
      // selectionRange, as the protocol demands.
      json whole = {{"start", {{"line", d.where.line}, {"character", 0}}},
                    {"end", position(last, d.end_line, last.size())}};
      out.push_back({{"name", d.name},
                     {"detail", std::string(kind_name(d.kind)) + " (" + d.command + ")"},
                     {"kind", kind},
                     {"range", whole},
                     {"selectionRange", range(a.doc->text(), d.where)}});
    }
    return out;
  }

  json folds(const json& params) {
    const At a = at(params);
    json out = json::array();
    // A fold that starts and ends on the same line would hide nothing and is left out.
    for (const Fold& f : analyse(a.doc->text()).folds)
      if (f.end > f.start)
        out.push_back({{"startLine", f.start}, {"endLine", f.end}, {"kind", f.comment ? "comment" : "region"}});
    return out;
  }

  json links(const json& params) {
    const At a = at(params);
    const Group g = workspace.group_for(a.path);
    const GroupFile* f = g.file(a.path);
    json out = json::array();
    if (!f) return out;
    // Sources whose entry in sourced is empty get no link.
    for (std::size_t k = 0; k < f->analysis->sources.size(); k++)
      if (!f->sourced[k].empty())
        out.push_back({{"range", range(f->text, f->analysis->sources[k].where)},
                       {"target", uri_of(store, f->sourced[k])}});
    return out;
  }

  json completion(const json& params) {
    const At a = at(params);
    const Group g = workspace.group_for(a.path);
    const Completions c = complete(g, a.path, a.line, a.col, ref);
    const std::string_view l = a.doc->line(a.line);
    // The text from c.from to the cursor is replaced, not just added to: with from 1 and the
    // cursor at 4, choosing an item overwrites the three bytes already typed.
    const json edit_range = {{"start", position(l, a.line, c.from)}, {"end", position(l, a.line, a.col)}};
    json items = json::array();
    for (const Completion& item : c.items) {
      json j = {{"label", item.label},
                {"kind", item.kind},
                {"textEdit", {{"range", edit_range}, {"newText", item.label}}}};
      if (!item.detail.empty()) j["detail"] = item.detail;
      if (!item.documentation.empty())
        j["documentation"] = {{"kind", "markdown"}, {"value", item.documentation}};
      items.push_back(std::move(j));
    }
    // The list is declared complete, so the client may narrow it itself while typing goes on.
    return {{"isIncomplete", false}, {"items", std::move(items)}};
  }

  void opened(const json& params) {
    const json& td = need(params, "textDocument");
    const std::string uri = need(td, "uri").get<std::string>();
    store.open(uri, need(td, "text").get<std::string>(), td.value("version", 0));
    schedule(uri_to_path(uri));
  }

  void changed(const json& params) {
    const json& td = need(params, "textDocument");
    const std::string uri = need(td, "uri").get<std::string>();
    // False means that the document is not open; no run is queued then, only an error logged.
    if (!store.change(uri, td.value("version", 0), need(params, "contentChanges"), columns)) {
      log(1, "didChange for a document that is not open: " + uri);
      return;
    }
    schedule(uri_to_path(uri));
  }

  void saved(const json& params) {
    const std::string uri = need(need(params, "textDocument"), "uri").get<std::string>();
    // The text is already in the store, but a save starts a new run all the same.
    schedule(uri_to_path(uri));
  }

  void closed(const json& params) {
    const std::string uri = need(need(params, "textDocument"), "uri").get<std::string>();
    const std::string path = uri_to_path(uri);
    // The roots and the group are worked out before store.close, while the open text can still be
    // read.
    std::vector<std::string> again = workspace.roots_for(path);
    // The open documents it read are checked again, through another
    // document or by themselves.
    for (const GroupFile& f : workspace.group_of(path).files)
      if (f.path != path && Files(store).is_open(f.path)) again.push_back(f.path);
    store.close(uri);
    // Its own run's diagnostics go; the documents that read it are checked
    // again without it.
    {
      // The block releases the mutex before schedule locks it again below; std::mutex is not
      // recursive, so holding it would deadlock.
      std::lock_guard<std::mutex> lock(mutex);
      jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.root == path; }),
                 jobs.end());
      // Takes the place of any waiting run for this root. The settings stay empty because a forget
      // job never uses them.
      jobs.push_back({path, store, {}, {}, true});
    }
    wake.notify_all();
    for (const std::string& r : again)
      if (r != path) schedule(r);
  }

  void configuration(const json& params) {
    if (!params.contains("settings")) return;
    client = settings_from_json(params["settings"]);
    project.set_client(client);
    // New settings can change the result for any document, so all open ones are queued again;
    // schedule keeps one job for a root they share.
    for (const auto& [uri, doc] : store.all()) schedule(uri_to_path(uri));
  }

  // Waits until the worker has nothing to do (for shutdown).
  void drain() {
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting jobs are dropped, so at most the current run is waited for, and that for no more
    // than two seconds.
    jobs.clear();
    idle.wait_for(lock, std::chrono::seconds(2), [&] { return !busy; });
  }
};

Server::Server(Writer& out) : s_(std::make_unique<State>(out)) {}
Server::~Server() = default;

// The protocol wants 0 only when a shutdown request came before exit.
int Server::exit_status() const { return s_->shut_down ? 0 : 1; }

void Server::malformed(const std::string& error) {
  // The id is null because none could be read from the message.
  s_->error(nullptr, PARSE_ERROR, error);
}

// Returns false only for exit, which tells the caller to stop reading; after an error it returns
// true.
bool Server::handle(const json& message) {
  State& s = *s_;
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    if (message.is_object() && (message.contains("result") || message.contains("error")))
      return true;  // an answer to a request of ours
    s.error(message.is_object() && message.contains("id") ? message["id"] : json(nullptr),
            INVALID_REQUEST, "a message without a method");
    return true;
  }
  const std::string method = message["method"].get<std::string>();
  // A message without an id is a notification, which must not be answered, not even with an error.
  const bool request = message.contains("id");
  const json id = request ? message["id"] : json(nullptr);
  const json params = message.value("params", json::object());
  // Tested before the state checks, so that exit works before initialize and after shutdown.
  if (method == "exit") return false;
  if (request && !s.initialized && method != "initialize") {
    s.error(id, NOT_INITIALIZED, "the server is not initialized");
    return true;
  }
  if (request && s.shut_down) {
    s.error(id, INVALID_REQUEST, "the server has been shut down");
    return true;
  }
  try {
    if (method == "initialize") {
      s.reply(id, s.initialize(params));
    } else if (method == "shutdown") {
      // Set first, so that exit_status gives 0 from here on; the reply follows once drain has
      // returned.
      s.shut_down = true;
      s.drain();
      s.reply(id, nullptr);
    } else if (method == "textDocument/hover") {
      s.reply(id, s.hover_at(params));
    } else if (method == "textDocument/definition") {
      s.reply(id, s.definition(params));
    } else if (method == "textDocument/references") {
      s.reply(id, s.references(params));
    } else if (method == "textDocument/documentSymbol") {
      s.reply(id, s.symbols(params));
    } else if (method == "textDocument/foldingRange") {
      s.reply(id, s.folds(params));
    } else if (method == "textDocument/documentLink") {
      s.reply(id, s.links(params));
    } else if (method == "textDocument/completion") {
      s.reply(id, s.completion(params));
    } else if (method == "textDocument/didOpen") {
      s.opened(params);
    } else if (method == "textDocument/didChange") {
      s.changed(params);
    } else if (method == "textDocument/didSave") {
      s.saved(params);
    } else if (method == "textDocument/didClose") {
      s.closed(params);
    } else if (method == "workspace/didChangeConfiguration") {
      s.configuration(params);
    } else if (request) {
      s.error(id, METHOD_NOT_FOUND, "no method " + method);
    }
    // Other notifications (initialized, $/cancelRequest, ...) need nothing.
  } catch (const BadParams& e) {
    if (request)
      s.error(id, INVALID_PARAMS, e.what);
    else
      s.log(1, method + ": " + e.what);
  } catch (const json::exception& e) {
    // The json library throws on a value of the wrong type, such as a number where get expects a
    // string.
    if (request)
      s.error(id, INVALID_PARAMS, std::string("bad params: ") + e.what());
    else
      s.log(1, method + ": bad params: " + e.what());
  }
  return true;
}

}  // namespace tavix::lsp
