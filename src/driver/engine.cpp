// engine.cpp -- the engine's start and end.
#include "driver/engine.h"

#include "platform/platform.h"

namespace tavix {

Engine::Engine(MemoryStreams* streams, FileStore* files) : platform(streams, files) {
  // ---- output: the printer bytes go to the run's standard output until a
  // file is named.
  printer.start_output(platform.console_out());
}

Engine::~Engine() {}

}  // namespace tavix
