# quorvel_add_test(NAME name SOURCES a.cpp ... [LIBS extra ...] [WINDOW])
# One Qt Test executable, registered with CTest, run offscreen. Rome's time zone is set by the
# executable itself (tests/support/test_zone.cpp), so it holds outside CTest too.
# WINDOW tests need a real display: scripts/test runs those under Xvfb.
# Every test shares one precompiled header (quorvel_test_pch, tests/support) and is part of the
# quorvel_tests target; a test or helper program made otherwise must be added to it by hand.
function(quorvel_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE quorvel_test_support quorvel_test_zone quorvel_test_qml_import ${T_LIBS})
  quorvel_use_test_pch(${T_NAME})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TEST_TARGETS ${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(env "LANG=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
          "QML_IMPORT_PATH=" "QT_LOGGING_RULES=qt.qpa.*=false")
  if(T_WINDOW)
    list(REMOVE_ITEM env "QT_QPA_PLATFORM=offscreen")
    list(APPEND env "QT_QPA_PLATFORM=xcb")
    set_tests_properties(${T_NAME} PROPERTIES LABELS window)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

# quorvel_use_test_pch(target): the tests' precompiled header for a program linking the test
# support (a test's helper program, a tool).
function(quorvel_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM quorvel_test_pch)
endfunction()
