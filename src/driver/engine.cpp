// engine.cpp -- the engine's start and end, and the engine of the run being
// made on each thread.
#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>

namespace tavix {

namespace {
thread_local Engine* running = nullptr;
}  // namespace

Engine::Engine() {}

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
