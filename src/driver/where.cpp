// where.cpp -- the place in the input that messages name, and the one prelude
// that every message about the input goes through.
//
// The place is the file being read, as the command line or the .so line named
// it, with the physical line (counted by line feeds) that its last character
// read came from; keyboard:N while the keyboard is read (N its line of
// standard input).  Text from macros, strings and traps is read from the
// push-back stack and changes nothing here, so a message about it names the
// input line whose reading expanded it.  Under --where and --lint each
// message about the input begins with "FILE:LINE: "; without them it is
// written word for word as it always was.
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/engine.h"
#include "tavix.h"

using Place = MessagePlace;

// The place being read: the file, by the path it was opened with (as seen
// from where the run started, so that an editor opens it), and its line; or
// the keyboard and the line of standard input being typed.
Place Run::current_place() const {
  if (e_.input.keybd() != 0 || places.keyboard_last || places.files[e_.input.fptr()].named.empty())
    return {"keyboard", places.keyboard_line};
  const FilePlace& f = places.files[e_.input.fptr()];
  return {f.path.empty() ? f.named : f.path, f.line()};
}

namespace {
// A message with its place is one line: the line ends inside its text (a
// command line quoted with its newline) are left out, the last one kept.
std::string one_line(const char* text) {
  std::string s = text;
  const bool ends = !s.empty() && s.back() == '\n';
  if (ends) s.pop_back();
  std::erase(s, '\n');
  if (ends) s += '\n';
  return s;
}

}  // namespace

// Keeps a record of a message for collect_messages: its place (none before
// any input is read), its level and its text.
void Run::record(const char* text, tavix::Message::Level level, const Place* place) {
  if (places.records == nullptr) return;
  tavix::Message m;
  if (place) {
    m.file = place->file;
    m.line = static_cast<int>(place->line);
  }
  m.level = level;
  m.text = text;
  places.records->push_back(std::move(m));
}

// Writes a message about the input, counted, with the given place in front
// of it when places are shown (the place being read unless told another).
// Line feeds that begin the message end a line left open before it; the
// place goes at the start of the message's own line.  Every message about
// the input goes through here.  shown: the text kept in the record, when the
// one written holds a place of its own.
void Run::place_message(const char* text, tavix::Message::Level level, const Place* place,
                        const char* shown) {
  if (prefixed() && *text != '\n') close_prompt_line();
  places.prompt_open = false;
  while (*text == '\n') std::fputc(*text++, e_.platform.console_err());
  places.reported++;
  const Place here = place ? *place : current_place();
  if (prefixed()) {
    std::fputs(here.text().c_str(), e_.platform.console_err());
    std::fputs(": ", e_.platform.console_err());
    std::fputs(one_line(text).c_str(), e_.platform.console_err());
  } else {
    std::fputs(text, e_.platform.console_err());
  }
  record(shown ? shown : text, level, places.any_read ? &here : nullptr);
}

namespace {
// The text of a printf format and its arguments.
std::string formatted(const char* fmt, std::va_list ap) {
  std::va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), fmt, ap);
  return text.data();
}
}  // namespace

std::string Run::input_place() const { return where_place(); }

void Run::where_begin(const char* named, const char* path) {
  FilePlace& f = places.files[e_.input.fptr()];
  f = FilePlace{};
  f.named = named;
  f.path = path;
  places.keyboard_last = false;
  places.any_read = true;
}

void Run::where_char(int16_t level, int c) {
  FilePlace& f = places.files[level];
  if (c == '\n') {
    f.lfs++;
    f.after_lf = true;
  } else {
    f.after_lf = false;
  }
}

void Run::prompt_shown() {
  std::fflush(e_.platform.console_err());
  places.prompt_open = true;
  places.prompt_end = e_.platform.error_bytes();
}

// The prompt's line is still open when nothing has been written since the
// prompt.
void Run::close_prompt_line() {
  if (!places.prompt_open) return;
  places.prompt_open = false;
  std::fflush(e_.platform.console_err());
  if (e_.platform.error_bytes() == places.prompt_end) std::fputc('\n', e_.platform.console_err());
}

void Run::where_keyboard(long line) {
  places.keyboard_line = line;
  places.keyboard_last = true;
  places.any_read = true;
}

long Run::where_line() const {
  if (e_.input.keybd() != 0) return places.keyboard_line;
  return places.files[e_.input.fptr()].line();
}

bool Run::where_long_line() {
  std::string p = where_place();
  if (p == places.long_line) return false;
  places.long_line = p;
  return true;
}

const char* Run::where_path() const { return places.files[e_.input.fptr()].path.c_str(); }

MessagePlace Run::where_mark() const { return current_place(); }

void Run::message_at(const MessagePlace& at, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const std::string text = formatted(fmt, ap);
  va_end(ap);
  place_message(text.c_str(), tavix::Message::Level::warning, &at);
}

void Run::vmessage(const char* fmt, std::va_list ap) {
  place_message(formatted(fmt, ap).c_str(), tavix::Message::Level::warning);
}

void Run::message(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
}

void Run::error_message(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  place_message(formatted(fmt, ap).c_str(), tavix::Message::Level::error);
  va_end(ap);
}

void Run::error_with_detail(const char* text, const char* detail) {
  if (!prefixed()) {
    place_message((std::string(text) + "\n").c_str(), tavix::Message::Level::error);
    return;
  }
  const std::string written = std::string(text) + detail + "\n";
  place_message(written.c_str(), tavix::Message::Level::error, nullptr,
                (std::string(text) + "\n").c_str());
}

void Run::message_more(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const std::string text = formatted(fmt, ap);
  va_end(ap);
  std::fputs(text.c_str(), e_.platform.console_err());
  if (places.records && !places.records->empty()) places.records->back().text += text;
}

void Run::unplaced_message(bool error, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const std::string text = formatted(fmt, ap);
  va_end(ap);
  std::fputs(text.c_str(), e_.platform.console_err());
  record(text.c_str(), error ? tavix::Message::Level::error : tavix::Message::Level::warning,
         nullptr);
}

void Run::line_message(const char* name, long line, const char* what) {
  const std::string text = std::string(what) + "\n";
  if (prefixed()) {
    place_message(text.c_str(), tavix::Message::Level::warning);
  } else {
    std::string written = "<";
    written.append(name).append(">: line ").append(std::to_string(line)).append(": ");
    written += text;
    place_message(written.c_str(), tavix::Message::Level::warning, nullptr, what);
  }
}

void Run::answer_message(long line, const char* what) {
  const Place place{"keyboard", line};
  const std::string text = std::string(what) + "\n";
  if (prefixed()) {
    place_message(text.c_str(), tavix::Message::Level::warning, &place);
  } else {
    std::string written = "<keyboard>: line ";
    written.append(std::to_string(line)).append(": ");
    written += text;
    place_message(written.c_str(), tavix::Message::Level::warning, &place, what);
  }
}
