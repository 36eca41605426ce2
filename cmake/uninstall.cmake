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
