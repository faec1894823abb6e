# quorvel_add_subdirectories([EXCEPT name ...]): every child folder with its own CMakeLists.txt,
# in name order, so a new plug-in, tool, benchmark or test area needs no edit here. The build
# checks the glob again (CONFIGURE_DEPENDS): a folder that gains a CMakeLists.txt re-runs the
# configure step by itself.
function(quorvel_add_subdirectories)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(children "")
  foreach(list_file ${lists})
    get_filename_component(child ${list_file} DIRECTORY)
    list(APPEND children ${child})
  endforeach()
  list(SORT children)
  foreach(child ${children})
    if(NOT child IN_LIST S_EXCEPT)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
