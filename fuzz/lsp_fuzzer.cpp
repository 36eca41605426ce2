// lsp_fuzzer.cpp -- libFuzzer target of the language server's reading side:
// each input is a byte stream on the server's standard input, read message by
// message (headers, Content-Length, JSON), whatever it holds.  The documents
// that its didOpen and didChange messages carry are kept in a store, edited
// by their ranges, analysed as the server analyses them (definitions, uses,
// folds, escapes), and asked what stands at each position a message names.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "lsp/lsp.h"

namespace {

using tavix::lsp::json;

void document(tavix::lsp::Store& store, const json& m) {
  if (!m.is_object() || !m.contains("params") || !m["params"].is_object()) return;
  const json& p = m["params"];
  if (!p.contains("textDocument") || !p["textDocument"].is_object()) return;
  const json& td = p["textDocument"];
  if (!td.contains("uri") || !td["uri"].is_string()) return;
  const std::string uri = td["uri"].get<std::string>();
  if (td.contains("text") && td["text"].is_string()) store.open(uri, td["text"].get<std::string>(), 1);
  if (p.contains("contentChanges"))
    store.change(uri, 2, p["contentChanges"], tavix::lsp::Columns::utf16);
  const tavix::lsp::Document* doc = store.find(uri);
  if (!doc) return;
  const tavix::lsp::Analysis a = tavix::lsp::analyse(doc->text());
  (void)a;
  if (p.contains("position") && p["position"].is_object()) {
    const int line = p["position"].value("line", 0);
    const int column = p["position"].value("character", 0);
    const std::string_view l = doc->line(line);
    tavix::lsp::token_at(l, line, tavix::lsp::byte_column(l, column, tavix::lsp::Columns::utf16));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  tavix::lsp::Reader reader(in);
  tavix::lsp::Store store;
  for (int k = 0; k < 1000; k++) {
    tavix::lsp::Reader::Read r = reader.next();
    if (r.status == tavix::lsp::Reader::Read::Status::end) break;
    if (r.status == tavix::lsp::Reader::Read::Status::message) {
      try {
        document(store, r.message);
      } catch (const json::exception&) {
        // A value of the wrong type: the server answers InvalidParams.
      }
    }
  }
  return 0;
}
