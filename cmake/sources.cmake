# sources.cmake -- the source files of the formatter and of the viewer, named
# one by one, relative to the top of the tree.  The program's build
# (CMakeLists.txt) and the playground's (web/CMakeLists.txt) both compile
# these lists; a new source file is added here, under its subsystem.
#
#   TAVIX_CORE_SOURCES   the formatter, without its main()
#   TAVIX_VIEW_SOURCES   the viewer, without its command line

set(TAVIX_CORE_SOURCES
  # driver: options, the line loop, input and sourcing, the state, the library
  src/driver/engine.cpp
  src/driver/entry.cpp
  src/driver/input.cpp
  src/driver/library.cpp
  src/driver/lineloop.cpp
  src/driver/linereader.cpp
  src/driver/runaway.cpp
  src/driver/lint.cpp
  src/driver/source.cpp
  src/driver/where.cpp
  # commands: the table, the dispatcher, expressions, the ruler, the setters
  src/commands/cmdtable.cpp
  src/commands/dispatcher.cpp
  src/commands/expr.cpp
  src/commands/ruler.cpp
  src/commands/setters.cpp
  # definitions: macros, strings, registers, diversions, traps, titles
  src/definitions/diversions.cpp
  src/definitions/invoke.cpp
  src/definitions/macros.cpp
  src/definitions/records.cpp
  src/definitions/registers.cpp
  src/definitions/strings.cpp
  src/definitions/titles.cpp
  src/definitions/traps.cpp
  # format: filling, adjusting, widths, environments, the page
  src/format/adjust.cpp
  src/format/environ.cpp
  src/format/fill.cpp
  src/format/page.cpp
  src/format/resume.cpp
  src/format/width.cpp
  # output: the printer's passes, codes and the output stream
  src/output/codes.cpp
  src/output/linemap.cpp
  src/output/lineout.cpp
  src/output/motion.cpp
  src/output/printer.cpp
  src/output/stream.cpp
  src/output/strikes.cpp
  # platform: the character sets, the console, files, the reader
  src/platform/charset.cpp
  src/platform/console.cpp
  src/platform/files.cpp
  src/platform/reader.cpp
  src/platform/viewer.cpp)

set(TAVIX_VIEW_SOURCES
  src/view/cp437.cpp
  src/view/decode.cpp
  src/view/html.cpp
  src/view/less.cpp
  src/view/look.cpp
  src/view/output.cpp
  src/view/paper.cpp
  src/view/pdf.cpp
  src/view/png.cpp
  src/view/sheet.cpp
  src/view/srcmap.cpp)

# tavix-lsp, the language server, without its main() (built where nlohmann's
# JSON library is found)
set(TAVIX_LSP_SOURCES
  src/lsp/analysis.cpp
  src/lsp/completion.cpp
  src/lsp/diagnostics.cpp
  src/lsp/hover.cpp
  src/lsp/project.cpp
  src/lsp/reference.cpp
  src/lsp/rpc.cpp
  src/lsp/server.cpp
  src/lsp/store.cpp)
