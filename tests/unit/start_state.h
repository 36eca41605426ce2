// start_state.h -- the state of a fresh run for unit tests.  The tests share
// one process, so each starts from the state the program begins with.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "driver/engine.h"
#include "driver/state.h"
#include "output/output.h"
#include "platform/platform.h"

// Every test runs with an engine of its own (engine_per_test.cpp), the test
// engine; start_state gives the test a new one in its place, the state of a
// run that begins.  While a FreshEngine the test made is alive, that one is
// the test engine, and start_state leaves it as it is: it is fresh already.
void restart_engine();
inline void start_state() { restart_engine(); }

// The engine the test works on: its own FreshEngine, else the one made for
// the test.
tavix::Engine& test_engine();

// A fresh engine, the test engine for its length: the state of a run that
// begins, as the program has it.
class FreshEngine {
 public:
  FreshEngine();
  ~FreshEngine();
  FreshEngine(const FreshEngine&) = delete;
  FreshEngine& operator=(const FreshEngine&) = delete;
  tavix::Engine& operator*() { return *engine_; }
  tavix::Engine* operator->() { return engine_.get(); }

 private:
  std::unique_ptr<tavix::Engine> engine_;
  tavix::Engine* previous_;
};

// Runs the command line (".tc _"), as the line dispatcher hands it to the
// commands: LIN just after the control character.
inline void run_command(tavix::Engine& e, const char* line) {
  char text[LINESIZE];
  std::snprintf(text, sizeof text, "%s\n", line);
  e.input.set_line(text);
  e.input.scan_to(e.input.lin() + 1);
  e.commands.comand();
}

// Runs f, which is to end through the fatal exit; gives what it wrote to
// standard error, or "(no fatal exit)" and that.  The output of the run goes
// to a string, so that the fatal exit's close of the output leaves the test's
// own standard output open.
inline std::string fatal_end(const std::function<void()>& f) {
  MemoryStreams streams("");
  test_engine().platform.use_streams(&streams);
  std::string printed;
  test_engine().printer.use_output_file(string_stream(&printed));
  bool ended = false;
  try {
    f();
  } catch (const FatalExit&) {
    ended = true;
  }
  test_engine().printer.close_output_file();
  test_engine().platform.use_streams(nullptr);
  const std::string err = streams.errors();
  return ended ? err : "(no fatal exit) " + err;
}

// True when what a fatal end wrote matches the regular expression.
inline bool ends_with_message(const std::function<void()>& f, const char* pattern) {
  return std::regex_search(fatal_end(f), std::regex(pattern));
}
