// engine.cpp -- the engine's start and end, and the engine of the run being
// made on each thread.
#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace tavix {

namespace {
thread_local Engine* running = nullptr;
}  // namespace

Engine::Engine() {
  // ---- output: the printer bytes go to the run's standard output until a
  // file is named.
  printer.start_output(console_out());
}

Engine::~Engine() {}

Engine& current() {
  if (!running) {
    std::fputs("tavix: no run in progress\n", stderr);
    std::abort();
  }
  return *running;
}

CurrentRun::CurrentRun(Engine& e) : previous_(running) { running = &e; }

CurrentRun::~CurrentRun() { running = previous_; }

}  // namespace tavix
