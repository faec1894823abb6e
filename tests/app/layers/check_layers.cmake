# Builds each probe and expects the compiler to miss exactly the header out of its reach; builds
# the control probe and expects it to compile.
function(build target out_rc out_log)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_log} "${log}" PARENT_SCOPE)
endfunction()

build(${CONTROL} rc log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the control probe (includes of every layer from the top) does not build:\n${log}")
endif()

foreach(probe ${PROBES})
  string(REPLACE "|" ";" parts ${probe})
  list(GET parts 0 target)
  list(GET parts 1 header)
  build(${target} rc log)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${target}: including ${header} compiled")
  endif()
  string(REPLACE "." "\\." pattern "${header}")
  if(NOT log MATCHES "${pattern}: No such file or directory")
    message(FATAL_ERROR "${target} failed for another reason than the missing ${header}:\n${log}")
  endif()
  message(STATUS "${target}: ${header} is out of reach, as it should be")
endforeach()
