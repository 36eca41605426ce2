# install.cmake -- what `make install` and the Debian packages put under the
# prefix: one list, split into install components (the package tavix-view is
# its component, the package tavix all the others); and the `uninstall`
# target that takes the same files away again.  An install rule added
# anywhere is in both, by itself.
#
#   component tavix (the default for every install rule):
#     bin/tavix                          the formatter
#     share/man/man1/tavix.1             its man page, its FILES under the prefix
#     share/doc/tavix/manual.md          the user's manual
#     share/tavix/                       the printer set-up and the examples
#     share/bash-completion/completions/tavix
#   component tavix-view:
#     bin/tavix-view                     the viewer
#     share/man/man1/tavix-view.1        its man page
#     share/bash-completion/completions/tavix-view
#   component tavix-lsp, the editors' support (the server where it is built):
#     bin/tavix-lsp                      the language server
#     share/man/man1/tavix-lsp.1         its man page
#     share/vim/vimfiles/, share/nvim/site/  Vim's files: syntax, ftdetect,
#                                        ftplugin, compiler (also for Neovim)
#     share/nvim/site/lua/tavix.lua      Neovim's client set-up
#     share/emacs/site-lisp/tavix-mode.el  the Emacs mode with flymake
#     share/tavix/vscode/                the VS Code extension's source
#
# `cmake --install BUILD` installs them all; `--component tavix-view` one of
# them (debian/rules makes the package tavix-view of that component, and
# tavix of all the rest).  Included last, so that
# every program target is known when it is asked for.

# tavix_install_files([COMPONENT name] DIR FILE...): FILEs into DIR under
# the prefix, in the component name (tavix when none is given).
function(tavix_install_files)
  cmake_parse_arguments(TAVIX_IF "" "COMPONENT" "" ${ARGN})
  if(NOT TAVIX_IF_COMPONENT)
    set(TAVIX_IF_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  endif()
  list(POP_FRONT TAVIX_IF_UNPARSED_ARGUMENTS dir)
  install(FILES ${TAVIX_IF_UNPARSED_ARGUMENTS} DESTINATION ${dir} COMPONENT ${TAVIX_IF_COMPONENT})
endfunction()

# tavix_install_program(TARGET COMPONENT): a program into bin/.
function(tavix_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
endfunction()

# The man pages name the installed files under the prefix of this build and
# the version of the project.
function(tavix_install_manpage page component)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  tavix_install_files(COMPONENT ${component} ${CMAKE_INSTALL_MANDIR}/man1
                      ${CMAKE_BINARY_DIR}/man/${page})
endfunction()

tavix_install_program(tavix tavix)
tavix_install_manpage(tavix.1 tavix)
if(TARGET tavix-lsp)
  tavix_install_manpage(tavix-lsp.1 tavix-lsp)
endif()
tavix_install_files(${CMAKE_INSTALL_DATADIR}/doc/tavix ${CMAKE_CURRENT_SOURCE_DIR}/doc/manual.md)
tavix_install_files(${CMAKE_INSTALL_DATADIR}/tavix
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/printer.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/first.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/letter.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/report.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/sample.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/brief.txt)
# Bash completion, one file a program, named for it: the folder from which
# bash-completion loads it when the program is first completed.
set(TAVIX_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
tavix_install_files(${TAVIX_COMPLETIONS} ${CMAKE_CURRENT_SOURCE_DIR}/completions/tavix)

tavix_install_program(tavix-view tavix-view)
tavix_install_manpage(tavix-view.1 tavix-view)
tavix_install_files(COMPONENT tavix-view ${TAVIX_COMPLETIONS}
                    ${CMAKE_CURRENT_SOURCE_DIR}/completions/tavix-view)

# The editor files (editors/): Vim's in its own and in Neovim's site folder.
foreach(kind syntax ftdetect ftplugin compiler)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/${kind}
                      ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/${kind}/tavix.vim)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/nvim/site/${kind}
                      ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/${kind}/tavix.vim)
endforeach()
tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp
                    ${CMAKE_CURRENT_SOURCE_DIR}/editors/emacs/tavix-mode.el)
if(TARGET tavix-lsp)
  tavix_install_program(tavix-lsp tavix-lsp)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/nvim/site/lua
                      ${CMAKE_CURRENT_SOURCE_DIR}/editors/nvim/lua/tavix.lua)
  set(TAVIX_VSCODE ${CMAKE_CURRENT_SOURCE_DIR}/editors/vscode)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/tavix/vscode
                      ${TAVIX_VSCODE}/package.json ${TAVIX_VSCODE}/package-lock.json
                      ${TAVIX_VSCODE}/extension.js ${TAVIX_VSCODE}/language-configuration.json)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/tavix/vscode/syntaxes
                      ${TAVIX_VSCODE}/syntaxes/tavix.tmLanguage.json)
  tavix_install_files(COMPONENT tavix-lsp ${CMAKE_INSTALL_DATADIR}/tavix/vscode/test
                      ${TAVIX_VSCODE}/test/grammar_check.mjs)
endif()

# `make uninstall` takes away whatever `cmake --install` of this build puts
# under DESTDIR (taken at uninstall time), found by installing it once more
# into a scratch folder; the programs are built first.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files of TAVIX")
add_dependencies(uninstall tavix tavix-view)
if(TARGET tavix-lsp)
  add_dependencies(uninstall tavix-lsp)
endif()
