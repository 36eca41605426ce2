// start_state.h -- the state of a fresh run for unit tests.  The tests share
// one process, so each starts from the state the program begins with.
#pragma once

#include <functional>
#include <regex>
#include <string>

#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/state.h"
#include "platform/platform.h"

inline void start_state() { reset_state(); }

// Runs f, which is to end through the fatal exit; gives what it wrote to
// standard error, or "(no fatal exit)" and that.  The output of the run goes
// to a string, so that the fatal exit's close of the output leaves the test's
// own standard output open.
inline std::string fatal_end(const std::function<void()>& f) {
  MemoryStreams streams("");
  use_streams(&streams);
  std::string printed;
  if (ofp == nullptr || ofp == stdout) ofp = string_stream(&printed);
  bool ended = false;
  try {
    f();
  } catch (const FatalExit&) {
    ended = true;
  }
  if (ofp && ofp != stdout) std::fclose(ofp);
  ofp = nullptr;
  use_streams(nullptr);
  const std::string err = streams.errors();
  return ended ? err : "(no fatal exit) " + err;
}

// True when what a fatal end wrote matches the regular expression.
inline bool ends_with_message(const std::function<void()>& f, const char* pattern) {
  return std::regex_search(fatal_end(f), std::regex(pattern));
}
