// reference.cpp -- the command reference, doc/reference.json compiled into
// the server (reference_data.cpp is made from it by the build), looked up by
// command, read-only name, printer code and escape form.
#include "lsp/lsp.h"

namespace tavix::lsp {

// Parsing without exceptions yields a discarded value on bad JSON. An empty object takes its
// place, so that the look-ups return null.
Reference::Reference() : table_(json::parse(REFERENCE_JSON, nullptr, false)) {
  if (table_.is_discarded()) table_ = json::object();
}

namespace {

// Returns the first entry whose key equals the value. The pointer leads into the table and lives
// as long as the Reference does.
const json* find(const json& table, const char* part, const char* key, const std::string& value) {
  // The const operator[] requires the key to exist, so it is tested first.
  if (!table.contains(part)) return nullptr;
  for (const json& e : table[part])
    if (e.value(key, "") == value) return &e;
  return nullptr;
}

}  // namespace

const json* Reference::command(const std::string& name) const {
  return find(table_, "commands", "name", name);
}

const json* Reference::readonly_name(const std::string& name) const {
  return find(table_, "names", "name", name);
}

// One entry can describe several letters. An entry with an empty list is never found here; hover's
// printer_code uses that one as its fallback.
const json* Reference::code(char letter) const {
  if (!table_.contains("codes")) return nullptr;
  for (const json& e : table_["codes"])
    for (const json& c : e["codes"])
      if (c.get<std::string>() == std::string(1, letter)) return &e;
  return nullptr;
}

// An index past the last form gives null.
const json* Reference::escape_form(std::size_t k) const {
  if (!table_.contains("escapes") || k >= table_["escapes"].size()) return nullptr;
  return &table_["escapes"][k];
}

std::string Reference::command_text(const json& e) const {
  std::string s = "**`" + e.value("name", "") + "`**";
  const std::string args = e.value("arguments", "");
  if (!args.empty()) s += " " + args;
  s += "\n\n" + e.value("effect", "");
  std::string facts;
  // Skips empty facts and puts the separator only between those present, so none is left at either
  // end.
  auto fact = [&](const char* label, const std::string& v) {
    if (v.empty()) return;
    if (!facts.empty()) facts += "; ";
    facts += std::string("*") + label + ":* " + v;
  };
  fact("without argument", e.value("default", ""));
  fact("breaks", e.value("breaks", ""));
  fact("example", e.value("example", ""));
  if (!facts.empty()) s += "\n\n" + facts;
  s += "\n\n(" + e.value("group", "") + ")";
  return s;
}

}  // namespace tavix::lsp
