// engine.cpp -- the engine's start and end, and the engine of the run being
// made on each thread.
#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace tavix {

constinit thread_local Engine* detail::running = nullptr;

Engine::Engine(MemoryStreams* streams, FileStore* files) : platform(streams, files) {
  // ---- output: the printer bytes go to the run's standard output until a
  // file is named.
  printer.start_output(platform.console_out());
}

Engine::~Engine() {}

void detail::no_run() {
  std::fputs("tavix: no run in progress\n", stderr);
  std::abort();
}

CurrentRun::CurrentRun(Engine& e) : previous_(detail::running) { detail::running = &e; }

CurrentRun::~CurrentRun() { detail::running = previous_; }

}  // namespace tavix
