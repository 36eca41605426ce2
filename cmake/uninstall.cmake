# uninstall.cmake -- removes what `cmake --install BUILD` puts under
# $ENV{DESTDIR}, and then the folders of TAVIX's own that are left empty.
# The files are found by installing the build once more into a scratch
# folder: every install rule is taken away again, whichever file it names.
# Run as: cmake -DBUILD=build -P uninstall.cmake
set(stage "${BUILD}/uninstall-stage")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
                        ${CMAKE_COMMAND} --install ${BUILD}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "uninstall: the install into ${stage} to list the files failed")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
file(REMOVE_RECURSE "${stage}")
set(root "$ENV{DESTDIR}")
foreach(f ${files})
  if(EXISTS "${root}/${f}" OR IS_SYMLINK "${root}/${f}")
    message(STATUS "Removing ${root}/${f}")
    file(REMOVE "${root}/${f}")
  endif()
endforeach()
# A folder of TAVIX's own is one named tavix or one inside it (the VS Code
# extension's in share/tavix/vscode/); the deepest go first.
foreach(f ${files})
  get_filename_component(d "${root}/${f}" DIRECTORY)
  while(d MATCHES "/tavix(/|$)")
    file(GLOB left "${d}/*")
    if(NOT IS_DIRECTORY "${d}" OR left)
      break()
    endif()
    file(REMOVE_RECURSE "${d}")
    get_filename_component(d "${d}" DIRECTORY)
  endwhile()
endforeach()
