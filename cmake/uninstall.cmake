# uninstall.cmake -- removes the files that install.cmake listed, under
# $ENV{DESTDIR}${PREFIX}, and then the folders of TAVIX's own that are left
# empty.  Run as: cmake -DPREFIX=... -DLIST=installed-files.txt -P uninstall.cmake
file(STRINGS ${LIST} files)
set(root "$ENV{DESTDIR}${PREFIX}")
foreach(f ${files})
  if(EXISTS "${root}/${f}" OR IS_SYMLINK "${root}/${f}")
    message(STATUS "Removing ${root}/${f}")
    file(REMOVE "${root}/${f}")
  endif()
endforeach()
foreach(f ${files})
  get_filename_component(d "${root}/${f}" DIRECTORY)
  get_filename_component(dname "${d}" NAME)
  file(GLOB left "${d}/*")
  if(dname STREQUAL "tavix" AND IS_DIRECTORY "${d}" AND NOT left)
    file(REMOVE_RECURSE "${d}")
  endif()
endforeach()
