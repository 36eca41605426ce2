// rpc.cpp -- JSON-RPC messages of the protocol: a header block ended by an
// empty line, whose Content-Length gives the length of the JSON body.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "lsp/lsp.h"

namespace tavix::lsp {

namespace {

// The longest header line kept; a longer one is read to its end and refused.
constexpr std::size_t MAX_HEADER = 1024;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Reader::Read Reader::next() {
  Read r;
  std::optional<std::size_t> length;
  bool bad_length = false;
  bool any = false;
  std::string line;
  for (;;) {
    line.clear();
    bool too_long = false;
    int c;
    while ((c = in_.get()) != std::char_traits<char>::eof() && c != '\n') {
      if (line.size() < MAX_HEADER)
        line += static_cast<char>(c);
      else
        too_long = true;
    }
    if (c == std::char_traits<char>::eof() && line.empty()) {
      if (any) {
        r.status = Read::Status::malformed;
        r.error = "the input ended in a message's headers";
      }
      return r;  // the end of the input
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (!any) continue;  // blank lines between messages
      break;
    }
    any = true;
    if (too_long) {
      bad_length = true;
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      bad_length = true;
      continue;
    }
    if (lower(line.substr(0, colon)) != "content-length") continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || value.empty())
      bad_length = true;
    else
      length = n;
  }
  if (!length || bad_length) {
    r.status = Read::Status::malformed;
    r.error = "a message without a valid Content-Length header";
    return r;
  }
  if (*length > MAX_MESSAGE) {
    // Read past the body in pieces, so that nothing of it is taken for a
    // header, and refuse it.
    std::string piece(1 << 16, '\0');
    std::size_t left = *length;
    while (left > 0 && in_) {
      in_.read(piece.data(), static_cast<std::streamsize>(std::min(left, piece.size())));
      left -= static_cast<std::size_t>(in_.gcount());
    }
    r.status = Read::Status::malformed;
    r.error = "a message longer than " + std::to_string(MAX_MESSAGE) + " bytes";
    return r;
  }
  std::string body(*length, '\0');
  in_.read(body.data(), static_cast<std::streamsize>(*length));
  if (static_cast<std::size_t>(in_.gcount()) != *length) {
    r.status = Read::Status::malformed;
    r.error = "the input ended in a message's body";
    return r;
  }
  r.message = json::parse(body, nullptr, false);
  if (r.message.is_discarded()) {
    r.status = Read::Status::malformed;
    r.error = "a message that is not JSON";
    r.message = json();
    return r;
  }
  r.status = Read::Status::message;
  return r;
}

void Writer::send(const json& message) {
  // Text from the documents need not be UTF-8: such bytes are replaced
  // rather than refused.
  const std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out_.flush();
}

}  // namespace tavix::lsp
