// decode.cpp -- the printer's byte stream: controls, printer codes and
// characters, driven into a Paper.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "view/view.h"

namespace tavix::view {
namespace {

constexpr unsigned char kEsc = 27;

// How the parameters of an escape sequence are laid out after its letter.
enum class Params : std::uint8_t {
  fixed,          // `count` bytes
  nul_ended,      // bytes up to and including a NUL (tab stops)
  channel_list,   // a channel byte, then bytes up to a NUL
  image,          // n1 n2, then n1 + 256 n2 bytes
  image_mode,     // m n1 n2, then n1 + 256 n2 bytes
  image_9pin,     // m n1 n2, then 2 (n1 + 256 n2) bytes
  page_length,    // n, or NUL and n (length in inches)
  user_chars,     // NUL n m, then 12 bytes for each character n to m
  extended,       // c nL nH, then nL + 256 nH bytes
};

struct EscapeCode {
  unsigned char letter;
  Params params;
  std::uint8_t count = 0;
};

// The escape sequences of the common 9-pin command set, by their documented
// length.  Those the viewer acts on are handled in `escape` below; the rest
// are skipped whole.
constexpr EscapeCode kEscapes[] = {
    {'@', Params::fixed, 0},  {'E', Params::fixed, 0},  {'F', Params::fixed, 0},
    {'G', Params::fixed, 0},  {'H', Params::fixed, 0},  {'-', Params::fixed, 1},
    {'2', Params::fixed, 0},  {'3', Params::fixed, 1},  {15, Params::fixed, 0},
    {'0', Params::fixed, 0},  {'1', Params::fixed, 0},  {'4', Params::fixed, 0},
    {'5', Params::fixed, 0},  {'6', Params::fixed, 0},  {'7', Params::fixed, 0},
    {'8', Params::fixed, 0},  {'9', Params::fixed, 0},  {'<', Params::fixed, 0},
    {'#', Params::fixed, 0},  {'=', Params::fixed, 0},  {'>', Params::fixed, 0},
    {'M', Params::fixed, 0},  {'P', Params::fixed, 0},  {'g', Params::fixed, 0},
    {'O', Params::fixed, 0},  {'T', Params::fixed, 0},  {14, Params::fixed, 0},
    {'A', Params::fixed, 1},  {'J', Params::fixed, 1},  {'j', Params::fixed, 1},
    {'W', Params::fixed, 1},  {'w', Params::fixed, 1},  {'U', Params::fixed, 1},
    {'x', Params::fixed, 1},  {'k', Params::fixed, 1},  {'S', Params::fixed, 1},
    {'!', Params::fixed, 1},  {'p', Params::fixed, 1},  {'l', Params::fixed, 1},
    {'Q', Params::fixed, 1},  {'N', Params::fixed, 1},  {'R', Params::fixed, 1},
    {'t', Params::fixed, 1},  {'I', Params::fixed, 1},  {'m', Params::fixed, 1},
    {'i', Params::fixed, 1},  {'s', Params::fixed, 1},  {25, Params::fixed, 1},
    {'r', Params::fixed, 1},  {'a', Params::fixed, 1},  {' ', Params::fixed, 1},
    {'q', Params::fixed, 1},  {'%', Params::fixed, 1},  {'/', Params::fixed, 1},
    {'e', Params::fixed, 2},  {'f', Params::fixed, 2},  {'$', Params::fixed, 2},
    {'\\', Params::fixed, 2}, {'?', Params::fixed, 2},  {':', Params::fixed, 3},
    {'D', Params::nul_ended}, {'B', Params::nul_ended}, {'b', Params::channel_list},
    {'K', Params::image},     {'L', Params::image},     {'Y', Params::image},
    {'Z', Params::image},     {'*', Params::image_mode}, {'^', Params::image_9pin},
    {'C', Params::page_length}, {'&', Params::user_chars}, {'(', Params::extended},
};

const EscapeCode* find_escape(unsigned char letter) {
  for (const EscapeCode& e : kEscapes)
    if (e.letter == letter) return &e;
  return nullptr;
}

// The whole length of the escape sequence at s[0] (ESC), or nothing when the
// bytes end inside it.
std::optional<std::size_t> escape_length(std::span<const unsigned char> s, const EscapeCode& e) {
  auto at = [&](std::size_t i) -> std::optional<std::size_t> {
    if (i >= s.size()) return std::nullopt;
    return s[i];
  };
  auto within = [&](std::size_t n) -> std::optional<std::size_t> {
    if (n > s.size()) return std::nullopt;
    return n;
  };
  auto until_nul = [&](std::size_t from) -> std::optional<std::size_t> {
    for (std::size_t i = from; i < s.size(); ++i)
      if (s[i] == 0) return i + 1;
    return std::nullopt;
  };
  auto counted = [&](std::size_t lo, std::size_t head, std::size_t per) -> std::optional<std::size_t> {
    auto n1 = at(lo), n2 = at(lo + 1);
    if (!n1 || !n2) return std::nullopt;
    return within(head + per * (*n1 + 256 * *n2));
  };
  switch (e.params) {
    case Params::fixed: return within(2 + e.count);
    case Params::nul_ended: return until_nul(2);
    case Params::channel_list: return s.size() > 2 ? until_nul(3) : std::nullopt;
    case Params::image: return counted(2, 4, 1);
    case Params::image_mode: return counted(3, 5, 1);
    case Params::image_9pin: return counted(3, 5, 2);
    case Params::extended: return counted(3, 5, 1);
    case Params::page_length: {
      auto n = at(2);
      if (!n) return std::nullopt;
      return within(*n == 0 ? 4 : 3);
    }
    case Params::user_chars: {
      auto first = at(3), last = at(4);
      if (!first || !last) return std::nullopt;
      std::size_t chars = *last >= *first ? *last - *first + 1 : 0;
      return within(5 + 12 * chars);
    }
  }
  return std::nullopt;
}

std::string byte_name(unsigned char b) {
  char buf[16];
  if (b > 32 && b < 127)
    std::snprintf(buf, sizeof buf, "'%c'", b);
  else
    std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

}  // namespace

Decoder::Decoder(const DecodeOptions& options, SheetSink sheets, NoteSink notes)
    : options_(options), notes_(std::move(notes)),
      paper_(options.size, options.steps, std::move(sheets)) {}

void Decoder::skip(std::string what) {
  ++summary_.skipped;
  if (options_.strict) notes_(Note{offset_, std::move(what), false});
}

void Decoder::fault(std::size_t offset, std::string what) {
  ++summary_.faults;
  notes_(Note{offset, std::move(what), true});
}

void Decoder::print(char32_t ch) {
  paper_.at(offset_);
  if (!paper_.strike(ch) && !line_ran_off_) {
    // One note for a line, however many times it runs on.
    line_ran_off_ = true;
    fault(offset_, "a line runs off the right edge of page " + std::to_string(paper_.sheet() + 1) +
                       " (--columns " + std::to_string(options_.size.columns) +
                       "); continued on the next line");
  }
}

void Decoder::moved(std::size_t before) {
  if (paper_.sheet() == before) return;
  wrapped_ = true;
  wrap_at_ = offset_;
  wrapped_sheet_ = paper_.sheet() - 1;
}

void Decoder::control(unsigned char b) {
  switch (b) {
    case '\r': paper_.carriage_return(); break;
    case '\b': paper_.backspace(); break;
    case '\t': paper_.tab(); break;
    case 15: paper_.set_mode(kCondensed, true); break;    // SI
    case 18: paper_.set_mode(kCondensed, false); break;   // DC2
    case '\n': {
      const std::size_t before = paper_.sheet();
      paper_.line_feed();
      paper_.carriage_return();
      moved(before);
      line_ran_off_ = false;
      break;
    }
    case '\f':
      // A form feed ends the page the stream meant; if line feeds had already
      // carried the paper onto a new sheet, the page was longer than the sheet.
      if (wrapped_ && (paper_.y() > 0 || paper_.sheet_printed())) {
        const std::string length =
            paper_.form_length_set() ? std::string("the form length of ESC C")
                                     : "--lines " + std::to_string(options_.size.lines);
        fault(wrap_at_, "page " + std::to_string(wrapped_sheet_ + 1) +
                            " runs off the bottom of the sheet (" + length +
                            "); continued on a new page");
      }
      wrapped_ = false;
      line_ran_off_ = false;
      paper_.form_feed();
      break;
    default:
      skip("control byte " + byte_name(b) + " skipped");
      break;
  }
}

std::size_t Decoder::escape(std::span<const unsigned char> rest, bool at_end) {
  if (rest.size() < 2) {
    if (!at_end) return 0;
    skip("printer code ESC cut short at the end of the stream");
    return rest.size();
  }
  const unsigned char letter = rest[1];
  const EscapeCode* code = find_escape(letter);
  if (!code) {
    skip("unknown printer code ESC " + byte_name(letter) + " skipped (2 bytes)");
    return 2;
  }
  const auto length = escape_length(rest, *code);
  if (!length) {
    if (!at_end) return 0;
    skip("printer code ESC " + byte_name(letter) + " cut short at the end of the stream");
    return rest.size();
  }
  const unsigned char n = rest.size() > 2 ? rest[2] : 0;
  switch (letter) {
    case '@': paper_.reset(); break;
    case 'E': paper_.set_mode(kEmphasized, true); break;
    case 'F': paper_.set_mode(kEmphasized, false); break;
    case 'G': paper_.set_mode(kDoubleStrike, true); break;
    case 'H': paper_.set_mode(kDoubleStrike, false); break;
    case '-': paper_.set_mode(kUnderline, (n & 1) != 0); break;   // 0/1 or "0"/"1"
    case '0': paper_.set_spacing(kUnitsPerInch / 8); break;
    case '1': paper_.set_spacing(7 * kUnitsPerInch / 72); break;
    case '2': paper_.set_spacing(kLineUnits); break;
    case '3': paper_.set_spacing(n); break;
    case 'A': paper_.set_spacing(n * kUnitsPerInch / 72); break;
    case 'J': {   // one feed of n/216 inch; the head stays where it is
      const std::size_t before = paper_.sheet();
      paper_.feed(n);
      moved(before);
      break;
    }
    case 'j': paper_.reverse_feed(n); break;
    case 'C': {   // the form length: n lines at the current spacing, or NUL and n inches
      const int units = n != 0 ? n * paper_.spacing() : rest[3] * kUnitsPerInch;
      if (units > 0) {
        const std::size_t before = paper_.sheet();
        paper_.set_form_length(units);
        moved(before);
      } else {
        skip("printer code ESC 'C' of no length skipped (" + std::to_string(*length) + " bytes)");
      }
      break;
    }
    case 15: paper_.set_mode(kCondensed, true); break;
    default:
      skip("printer code ESC " + byte_name(letter) + " skipped (" + std::to_string(*length) +
           " bytes)");
      break;
  }
  return *length;
}

// Decodes the byte or sequence at the start of rest; returns its length, or
// 0 when more bytes are needed to know it.
std::size_t Decoder::step(std::span<const unsigned char> rest, bool at_end) {
  const unsigned char b = rest[0];
  if (b == kEsc) return escape(rest, at_end);
  if (b < 32)
    control(b);
  else if (b == 127)
    skip("control byte " + byte_name(b) + " skipped");
  else
    print(b < 127 ? static_cast<char32_t>(b) : cp437(b));
  return 1;
}

void Decoder::consume(std::span<const unsigned char> bytes, bool at_end) {
  std::size_t pos = 0;
  while (pos < bytes.size() && !paper_.stopped()) {
    // Runs of plain characters, most of any stream, go straight to the paper
    // while they fit on the line.
    paper_.at(offset_);
    const std::size_t run = paper_.strike_run(bytes.subspan(pos));
    pos += run;
    offset_ += run;
    if (pos == bytes.size()) break;
    const std::size_t n = step(bytes.subspan(pos), at_end);
    if (n == 0) {
      held_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
      return;
    }
    pos += n;
    offset_ += n;
  }
}

void Decoder::feed(std::span<const unsigned char> bytes) {
  if (held_.empty()) {
    consume(bytes, false);
    return;
  }
  std::vector<unsigned char> joined;
  joined.swap(held_);
  joined.insert(joined.end(), bytes.begin(), bytes.end());
  consume(joined, false);
}

DecodeSummary Decoder::finish() {
  if (!held_.empty()) {
    std::vector<unsigned char> rest;
    rest.swap(held_);
    consume(rest, true);
  }
  paper_.finish();
  return summary_;
}

Decoded decode(std::span<const unsigned char> bytes, const DecodeOptions& options) {
  Decoded out;
  Decoder decoder(
      options,
      [&](Page& page) {
        out.pages.push_back(page);
        return true;
      },
      [&](const Note& note) { out.notes.push_back(note); });
  decoder.feed(bytes);
  out.summary = decoder.finish();
  return out;
}

}  // namespace tavix::view
