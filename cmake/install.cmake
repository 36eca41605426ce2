# install.cmake -- what `make install` and the Debian packages put under the
# prefix: one list, split into two install components that are the two
# packages; and the `uninstall` target that takes the same files away again.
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
#
# `cmake --install BUILD` installs both; `--component tavix-view` one of
# them (debian/rules installs each package that way).  Included last, so that
# every program target is known when it is asked for.

set(TAVIX_INSTALLED "")  # installed files, relative to the prefix

# tavix_install_files([COMPONENT name] DIR FILE...): FILEs into DIR under
# the prefix, in the component name (tavix when none is given).
macro(tavix_install_files)
  cmake_parse_arguments(TAVIX_IF "" "COMPONENT" "" ${ARGN})
  if(NOT TAVIX_IF_COMPONENT)
    set(TAVIX_IF_COMPONENT ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  endif()
  list(POP_FRONT TAVIX_IF_UNPARSED_ARGUMENTS TAVIX_IF_DIR)
  foreach(f ${TAVIX_IF_UNPARSED_ARGUMENTS})
    install(FILES ${f} DESTINATION ${TAVIX_IF_DIR} COMPONENT ${TAVIX_IF_COMPONENT})
    get_filename_component(base ${f} NAME)
    list(APPEND TAVIX_INSTALLED "${TAVIX_IF_DIR}/${base}")
  endforeach()
endmacro()

# tavix_install_program(TARGET COMPONENT): a program into bin/.
macro(tavix_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  list(APPEND TAVIX_INSTALLED "${CMAKE_INSTALL_BINDIR}/${target}")
endmacro()

# The man pages name the installed files under the prefix of this build and
# the version of the project.
macro(tavix_install_manpage page component)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  tavix_install_files(COMPONENT ${component} ${CMAKE_INSTALL_MANDIR}/man1
                      ${CMAKE_BINARY_DIR}/man/${page})
endmacro()

tavix_install_program(tavix tavix)
tavix_install_manpage(tavix.1 tavix)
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

# The list the uninstall script reads; DESTDIR is taken at uninstall time.
string(REPLACE ";" "\n" TAVIX_INSTALLED_LINES "${TAVIX_INSTALLED}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-files.txt "${TAVIX_INSTALLED_LINES}\n")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${CMAKE_INSTALL_PREFIX}
          -DLIST=${CMAKE_BINARY_DIR}/installed-files.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files of TAVIX")
