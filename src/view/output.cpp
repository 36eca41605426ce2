// output.cpp -- a buffered output that keeps the first write error, so that
// a closed pipe or a full disk is reported once with the system's reason.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "view/view.h"

namespace tavix::view {

Output::Output(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  buf_.reserve(kBuffer);
}

Output::Output(std::string* into) : into_(into), name_("a string") {}

Output::~Output() { close(); }

void Output::drain() {
  if (error_ != 0) {
    buf_.clear();
    return;
  }
  if (into_) {
    into_->append(buf_);
    buf_.clear();
    return;
  }
  const char* p = buf_.data();
  std::size_t left = buf_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buf_.clear();
}

bool Output::flush() {
  drain();
  return error_ == 0;
}

bool Output::close() {
  flush();
  if (owns_fd_ && fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    owns_fd_ = false;
  }
  return error_ == 0;
}

std::string Output::why() const {
  return "write error on " + name_ + ": " + std::strerror(error_);
}

}  // namespace tavix::view
