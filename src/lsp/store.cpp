// store.cpp -- the open documents: their text as the client edits it, and the
// protocol's positions (lines, and columns in UTF-16 code units or bytes).
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "lsp/lsp.h"

namespace tavix::lsp {

namespace {

// The length of the UTF-8 sequence that begins with the byte b (1 for a
// byte that begins none, so that any bytes can be walked).
std::size_t sequence_length(unsigned char b) {
  // By lead byte: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. Continuation bytes (0x80 to 0xBF)
  // and 0xF8 upwards give 1.
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Scans from the start of the text on each call. A line past the end gives an empty view; the line
// end, LF or CRLF, is not part of the result.
std::string_view line_of(std::string_view text, int n) {
  for (int k = 0; k < n; k++) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return {};
    text.remove_prefix(nl + 1);
  }
  std::string_view l = text.substr(0, text.find('\n'));
  if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
  return l;
}

int protocol_column(std::string_view line, std::size_t byte, Columns c) {
  byte = std::min(byte, line.size());
  if (c == Columns::utf8) return static_cast<int>(byte);
  int units = 0;
  std::size_t k = 0;
  while (k < byte) {
    // A sequence cut off by the end of the line is shortened, so that k never passes it.
    const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(line[k])),
                                   line.size() - k);
    // A four-byte sequence is a surrogate pair in UTF-16. With sequences of 2, 4 and 1 bytes, byte
    // 6 is column 1 + 2 = 3.
    units += n == 4 ? 2 : 1;
    k += n;
  }
  return units;
}

// The reverse of protocol_column. A column inside a surrogate pair moves on to the end of the
// pair, and one past the end of the line stops there.
std::size_t byte_column(std::string_view line, int column, Columns c) {
  if (column <= 0) return 0;
  if (c == Columns::utf8) return std::min(static_cast<std::size_t>(column), line.size());
  int units = 0;
  std::size_t k = 0;
  while (k < line.size() && units < column) {
    const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(line[k])),
                                   line.size() - k);
    units += n == 4 ? 2 : 1;
    k += n;
  }
  return k;
}

Document::Document(std::string uri, std::string text, int64_t version)
    : uri_(std::move(uri)), text_(std::move(text)), version_(version) {
  index();
}

void Document::index() {
  starts_.clear();
  // There is a first line even in an empty text. For "a\nb\n" the starts are 0, 2 and 4, the last
  // being an empty line.
  starts_.push_back(0);
  for (std::size_t k = 0; k < text_.size(); k++)
    if (text_[k] == '\n') starts_.push_back(k + 1);
}

std::string_view Document::line(int n) const {
  if (n < 0 || n >= lines()) return {};
  const std::size_t from = starts_[static_cast<std::size_t>(n)];
  std::size_t to = n + 1 < lines() ? starts_[static_cast<std::size_t>(n) + 1] - 1 : text_.size();
  if (to > from && text_[to - 1] == '\r') to--;
  return std::string_view(text_).substr(from, to - from);
}

// A position past the last line means the end of the text; a column past the end of its line stops
// before the line break.
std::size_t Document::offset(Position p, Columns c) const {
  if (p.line < 0) return 0;
  if (p.line >= lines()) return text_.size();
  const std::size_t from = starts_[static_cast<std::size_t>(p.line)];
  return from + byte_column(line(p.line), p.character, c);
}

void Document::replace(std::size_t from, std::size_t to, std::string_view with) {
  from = std::min(from, text_.size());
  // An end before the start is raised to it, which makes the edit a plain insertion.
  to = std::clamp(to, from, text_.size());
  text_.replace(from, to - from, with);
  // The line starts must fit the new text before the next offset is computed.
  index();
}

void Document::set(std::string text, int64_t version) {
  text_ = std::move(text);
  version_ = version;
  index();
}

Document& Store::open(const std::string& uri, std::string text, int64_t version) {
  // The text is copied here, not moved, because it is still needed below when the document is
  // already open.
  auto [it, fresh] = documents_.try_emplace(uri, uri, text, version);
  if (!fresh) it->second.set(std::move(text), version);
  return it->second;
}

bool Store::change(const std::string& uri, int64_t version, const json& changes, Columns c) {
  auto it = documents_.find(uri);
  if (it == documents_.end()) return false;
  Document& d = it->second;
  if (changes.is_array()) {
    // The changes apply in order, each one's positions counting in the text left by the one
    // before.
    for (const json& ch : changes) {
      if (!ch.is_object() || !ch.contains("text") || !ch["text"].is_string()) continue;
      const std::string& text = ch["text"].get_ref<const std::string&>();
      const json* range = ch.contains("range") ? &ch["range"] : nullptr;
      // A change without a range carries the whole new text.
      if (!range || !range->is_object()) {
        d.set(text, version);
        continue;
      }
      auto pos = [](const json& p) {
        Position q;
        if (p.is_object()) {
          q.line = p.value("line", 0);
          q.character = p.value("character", 0);
        }
        return q;
      };
      const std::size_t from = d.offset(pos(range->value("start", json())), c);
      const std::size_t to = d.offset(pos(range->value("end", json())), c);
      d.replace(from, to, text);
    }
  }
  // replace leaves the version alone, so it is set here for ranged edits.
  d.set_version(version);
  return true;
}

void Store::close(const std::string& uri) { documents_.erase(uri); }

// The pointer refers into the store and is not owned; null means not open.
const Document* Store::find(const std::string& uri) const {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

std::string uri_to_path(const std::string& uri) {
  constexpr std::string_view scheme = "file://";
  // Any other scheme is returned unchanged and serves as the path itself.
  if (uri.compare(0, scheme.size(), scheme) != 0) return uri;
  std::string path;
  for (std::size_t k = scheme.size(); k < uri.size(); k++) {
    // "%20" becomes a space; a percent sign without two hex digits after it is kept as it is.
    if (uri[k] == '%' && k + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[k + 1])) &&
        std::isxdigit(static_cast<unsigned char>(uri[k + 2]))) {
      path += static_cast<char>(std::stoi(uri.substr(k + 1, 2), nullptr, 16));
      k += 2;
    } else {
      path += uri[k];
    }
  }
  return path;
}

std::string path_to_uri(const std::string& path) {
  std::string uri = "file://";
  for (const char ch : path) {
    // Unsigned, because isalnum is undefined for negative values and a sign-extended byte would
    // print as more than two hex digits.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      // Holds the percent sign, two digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

}  // namespace tavix::lsp
