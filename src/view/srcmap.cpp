// srcmap.cpp -- SourceMap: the formatter's line map (tavix --map FILE) read
// along the sheets, for the place in the input of each printed row.
//
// Each record of the map is a line "OFFSET FILE:LINE": the offset of a
// printed line's first byte in the stream and the place whose text it
// prints.  A row takes the record of the line its first strike came from:
// the last record at or before that byte.  The records come in the order of
// the stream, and only those that a sheet's rows can reach are held.
#include <algorithm>
#include <charconv>

#include "view/view.h"

namespace tavix::view {

SourceMap::SourceMap(std::FILE* file) : file_(file) { read_next(); }

SourceMap::~SourceMap() {
  if (file_) std::fclose(file_);
}

// Reads the next well-formed record into next_; false at the end.
bool SourceMap::read_next() {
  next_.reset();
  std::string line;
  while (file_) {
    line.clear();
    int c;
    while ((c = std::fgetc(file_)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) break;
    std::size_t offset = 0;
    const char* end = line.data() + line.size();
    const auto [p, ec] = std::from_chars(line.data(), end, offset);
    if (ec != std::errc{} || p == end || *p != ' ' || p + 1 == end) continue;
    next_ = Record{offset, std::string(p + 1, end)};
    return true;
  }
  return false;
}

void SourceMap::reach(const Page& page) {
  std::size_t low = kNoOffset, high = 0;
  for (const Row& r : page.rows) {
    if (r.first == kNoOffset) continue;
    low = std::min(low, r.first);
    high = std::max(high, r.first);
  }
  if (low == kNoOffset) return;
  while (next_ && next_->offset <= high) {
    window_.push_back(std::move(*next_));
    read_next();
  }
  while (window_.size() >= 2 && window_[1].offset <= low) window_.pop_front();
}

const std::string* SourceMap::place(std::size_t offset) const {
  auto it = std::upper_bound(window_.begin(), window_.end(), offset,
                             [](std::size_t o, const Record& r) { return o < r.offset; });
  if (it == window_.begin()) return nullptr;
  return &std::prev(it)->place;
}

}  // namespace tavix::view
