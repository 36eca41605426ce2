# install.cmake -- what `make install` puts under the prefix, and the
# `uninstall` target that takes the same files away again.
#
#   bin/tavix, bin/tavix-view            the programs
#   share/man/man1/tavix.1, tavix-view.1 the man pages, their FILES under the prefix
#   share/doc/tavix/manual.md            the user's manual
#   share/tavix/                         the printer set-up and the examples
#
# Included last, so that every program target is known when it is asked for.

set(TAVIX_INSTALLED "")  # installed files, relative to the prefix

macro(tavix_install_files dir)
  foreach(f ${ARGN})
    install(FILES ${f} DESTINATION ${dir})
    get_filename_component(base ${f} NAME)
    list(APPEND TAVIX_INSTALLED "${dir}/${base}")
  endforeach()
endmacro()

install(TARGETS tavix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
list(APPEND TAVIX_INSTALLED "${CMAKE_INSTALL_BINDIR}/tavix")
if(TARGET tavix-view)
  install(TARGETS tavix-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND TAVIX_INSTALLED "${CMAKE_INSTALL_BINDIR}/tavix-view")
endif()

# The man pages name the installed files under the default prefix /usr/local;
# the copies installed name them under the prefix of this build.
file(GLOB TAVIX_MANPAGES ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.1)
foreach(page ${TAVIX_MANPAGES})
  get_filename_component(base ${page} NAME)
  file(READ ${page} text)
  string(REPLACE "/usr/local/share" "${CMAKE_INSTALL_FULL_DATADIR}" text "${text}")
  string(REPLACE "/usr/local" "${CMAKE_INSTALL_PREFIX}" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/man/${base} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  tavix_install_files(${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_BINARY_DIR}/man/${base})
endforeach()
tavix_install_files(${CMAKE_INSTALL_DATADIR}/doc/tavix ${CMAKE_CURRENT_SOURCE_DIR}/doc/manual.md)
file(GLOB TAVIX_EXAMPLES ${CMAKE_CURRENT_SOURCE_DIR}/examples/*.txt)
tavix_install_files(${CMAKE_INSTALL_DATADIR}/tavix ${TAVIX_EXAMPLES})

# The list the uninstall script reads; DESTDIR is taken at uninstall time.
string(REPLACE ";" "\n" TAVIX_INSTALLED_LINES "${TAVIX_INSTALLED}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-files.txt "${TAVIX_INSTALLED_LINES}\n")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${CMAKE_INSTALL_PREFIX}
          -DLIST=${CMAKE_BINARY_DIR}/installed-files.txt
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files of TAVIX")
