// tavix.h -- the formatter as a library, for programs that embed it (the
// playground page, an editor's language server): one run of the program,
// from memory to memory.
//
//   tavix::Request   what a run reads: the arguments, the files, the keyboard
//   tavix::Result    what it gives back: the printer bytes, standard error,
//                    the messages with their places, the files it wrote, the
//                    exit status, the page length it ended with
//   tavix::format    runs the formatter once
//
// A run through format gives exactly the bytes, messages and exit status of
// the program run as a separate process with the same arguments, the same
// files and the same standard input: a fatal condition ends the run, not the
// process.  Nothing of the file system is read or written unless the request
// asks for it (file_system).  format may be called again and again in one
// process, from any thread: the runs of one process are made one after the
// other (a second thread's call waits for the first run to end).
//
// Example:
//
//     tavix::Request req;
//     req.arguments = {"--where", "letter.txt"};
//     req.files["letter.txt"] = ".ce\nDear reader,\n";
//     req.files["printer.txt"] = ...;        // what .so printer.txt reads
//     tavix::Result res = tavix::format(req);
//     // res.output: the printer bytes; res.messages: each with file and line
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct Request {
  // As on the command line after the program name, in order: files, option
  // letters (-O2-3, -M, a keyboard letter), }name, --utf8, --where, --lint...
  std::vector<std::string> arguments;
  // Name -> bytes: the files the arguments and .so may read.  A name is
  // looked up as the formatter spells it, "./" and doubled slashes aside
  // (.so tries the name in capitals first, then as written, then any case).
  std::map<std::string, std::string> files;
  // Asked, once per name, for names not in `files`; may be empty.  nullopt:
  // no such file.
  std::function<std::optional<std::string>(const std::string& name)> open;
  // Fall back to real files (reading and writing) for what the two above
  // lack; .so then searches the folders of the program as well.
  bool file_system = false;
  // Standard input: the keyboard lines, the answers at the prompt for
  // undefined names, the keys of the page pause.
  std::string keyboard;
};

struct Message {
  std::string file;  // as --where names it ("keyboard" for typed text);
                     // empty when the message has no place
  int line = 0;      // 1-based; 0 when none
  enum class Level { error, warning, note } level = Level::warning;
  // The message as written, without the place and without the line feeds
  // that open it or end it (continuation lines included, as
  // "UNKNOWN COMMAND: <.xx\n>").
  std::string text;
};

struct Result {
  std::string output;             // the printer bytes (standard output)
  std::string errors;             // standard error, byte for byte as the program writes it
  std::vector<Message> messages;  // the messages about the input, in order, with their places
  // Files written with }name (or ")", as "prn"), by name, and the line map
  // of --map NAME (for every printed line "OFFSET FILE:LINE": the offset of
  // its first byte in `output` and the input line it prints); without
  // file_system nothing is written to the file system.
  std::map<std::string, std::string> written;
  int status = 0;  // the exit status
  // The page length (.pl) in effect when the run ended, in lines: how a
  // viewer cuts `output` into pages.
  int page_length = 66;
};

// Runs the formatter once on the request.
Result format(const Request& request);

}  // namespace tavix
