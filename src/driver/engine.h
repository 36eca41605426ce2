// engine.h -- the engine: one run of the formatter and every piece of its
// state.
//
// The state is held in units, each a type of the subsystem that writes it
// (declared in that subsystem's header, its data private): the other
// subsystems ask through the member functions the unit declares, so that a
// write from elsewhere does not build.  An Engine is made for one invocation
// (the arguments, the input files, the keyboard bytes), runs it and is
// destroyed; two engines share nothing, one after the other or at once on two
// threads.
//
// The units are made in the order below, each from its start values alone
// (no unit's constructor calls another unit); what the start needs of
// several units together is done in Engine's constructor, once all exist.
// A unit reaches the others through the engine it was made for.
//
//   driver/      Input: lines, the push-back store, the source-file stack,
//                the keyboard (input.cpp, linereader.cpp, source.cpp,
//                lineloop.cpp); Run: the run's options and faults, the
//                message place, lint, the runaway counts (entry.cpp,
//                where.cpp, lint.cpp, runaway.cpp)
//   commands/    Commands: the argument scan, the ruler, the command
//                characters (expr.cpp, setters.cpp, dispatcher.cpp, ruler.cpp)
//   definitions/ Definitions: strings, macros and registers (records.cpp,
//                strings.cpp, macros.cpp, invoke.cpp, registers.cpp);
//                Diversions, Titles, Traps (diversions.cpp, titles.cpp,
//                traps.cpp)
//   format/      Filler: the line being filled (fill.cpp, adjust.cpp,
//                width.cpp, environ.cpp, resume.cpp); Page: the page
//                position and the page cycle (page.cpp)
//   output/      Paper: the paper's place and line-feed mode (motion.cpp);
//                Printer: the print line, the passes, the codes, the line
//                map, the output stream (lineout.cpp, printer.cpp,
//                strikes.cpp, codes.cpp, linemap.cpp, stream.cpp)
//   platform/    Platform: the run's standard streams, its files in memory,
//                the read-ahead of its input files, the viewer (console.cpp,
//                files.cpp, reader.cpp, viewer.cpp)
#pragma once

#include "commands/commands.h"
#include "definitions/definitions.h"
#include "driver/driver.h"
#include "format/format.h"
#include "output/output.h"

namespace tavix {

class Engine {
 public:
  // The run reads and writes the standard streams and the files given (in
  // memory, for a program that embeds the formatter); null: the process's
  // own streams, the file system alone.
  explicit Engine(MemoryStreams* streams = nullptr, FileStore* files = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- platform: the run's streams, files and readers (made first and
  // ended last: the other units' ends may still close their files)
  Platform platform;
  // ---- driver: input
  Input input{*this};
  // ---- driver: the run
  Run run{*this};
  // ---- commands
  Commands commands{*this};
  // ---- definitions: strings, macros, registers
  Definitions definitions{*this};
  // ---- definitions: diversions, titles, traps
  Diversions diversions{*this};
  Titles titles{*this};
  Traps traps{*this};
  // ---- format: filling
  Filler filler{*this};
  // ---- format: the page; output: the paper's motion
  Page page{*this};
  Paper paper{*this};
  // ---- output
  Printer printer{*this};
};

}  // namespace tavix
