// engine.cpp -- the engine's start and end, and the engine of the run being
// made on each thread.
#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>

namespace tavix {

constinit thread_local Engine* detail::running = nullptr;

Engine::Engine() {}

Engine::~Engine() {}

void detail::no_run() {
  std::fputs("tavix: no run in progress\n", stderr);
  std::abort();
}

CurrentRun::CurrentRun(Engine& e) : previous_(detail::running) { detail::running = &e; }

CurrentRun::~CurrentRun() { detail::running = previous_; }

}  // namespace tavix
