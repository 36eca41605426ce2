// main.cpp -- tavix-lsp: the language server on standard input and output.
//
// The protocol owns standard output: the descriptor is kept for it alone and
// descriptor 1 is pointed at standard error, so that nothing else the
// process might print can break a message.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "lsp/lsp.h"

#ifndef TAVIX_VERSION
#define TAVIX_VERSION "0"
#endif

namespace {

// An output stream buffer that writes to a descriptor.
class FdOut : public std::streambuf {
 public:
  explicit FdOut(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  ~FdOut() override { sync(); }

 protected:
  int overflow(int c) override {
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* p = pbase();
    while (p < pptr()) {
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return -1;
      p += n;
    }
    setp(buf_, buf_ + sizeof buf_);
    return 0;
  }

 private:
  int fd_;
  char buf_[1 << 16];
};

constexpr const char* USAGE =
    "usage: tavix-lsp [--stdio]\n"
    "The TAVIX language server: the Language Server Protocol on standard input\n"
    "and output, for an editor to start (see the manual, \"Writing TAVIX in your\n"
    "editor\").\n";

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; k++) {
    if (std::strcmp(argv[k], "--version") == 0) {
      std::printf("tavix-lsp %s\n", TAVIX_VERSION);
      return 0;
    }
    if (std::strcmp(argv[k], "--help") == 0) {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (std::strcmp(argv[k], "--stdio") != 0) {
      std::fprintf(stderr, "tavix-lsp: unknown argument %s\n%s", argv[k], USAGE);
      return 1;
    }
  }
  const int protocol = ::dup(1);
  if (protocol < 0 || ::dup2(2, 1) < 0) {
    std::perror("tavix-lsp");
    return 1;
  }
  std::ios::sync_with_stdio(false);
  FdOut buf(protocol);
  std::ostream out(&buf);
  tavix::lsp::Writer writer(out);
  int status = 1;
  {
    tavix::lsp::Server server(writer);
    tavix::lsp::Reader reader(std::cin);
    for (;;) {
      tavix::lsp::Reader::Read r = reader.next();
      if (r.status == tavix::lsp::Reader::Read::Status::end) break;
      if (r.status == tavix::lsp::Reader::Read::Status::malformed) {
        server.malformed(r.error);
        continue;
      }
      if (!server.handle(r.message)) break;
    }
    status = server.exit_status();
    out.flush();
    std::fflush(nullptr);
    // A diagnostics run may still be working through a runaway document:
    // the process ends without waiting for it.
    std::_Exit(status);
  }
}
