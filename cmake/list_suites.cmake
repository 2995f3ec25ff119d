# Writes the ctest entries of one test executable, a suite each (see
# SuiteTests.cmake). Run as:
#   cmake -D EXE=... -D PREFIX=... -D OUT=... -D WORK=... [-D RUNNER=...] [-D PROPERTIES=...]
#         [-D LONG=PREFIX:SUITE,...] -P
# Each entry runs in an empty folder of its own under WORK, so that what a
# test finds in its working folder is its own doing, not a neighbour's. A
# suite named in LONG is written as an entry a test case, each started
# before the others (ctest runs the entries of higher cost first).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                        ASAN_OPTIONS=detect_leaks=0 ${EXE} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" long "${LONG}")
set(runner "")
if(RUNNER)
  set(runner "\"${RUNNER}\" ")
endif()
set(script "")
set(listed)
# One entry: its name, the filter of its cases, its properties.
macro(write_entry name filter extra)
  string(REPLACE "/" "_" folder "${name}")
  string(REPLACE ":" "." folder "${folder}")
  set(cwd "${WORK}/${folder}")
  file(MAKE_DIRECTORY "${cwd}")
  string(APPEND script
         "add_test([==[${name}]==] ${runner}\"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
         "    WORKING_DIRECTORY [==[${cwd}]==] FIXTURES_REQUIRED worktree ${PROPERTIES}${extra})\n")
endmacro()
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end their name with a dot;
  # typed and parameterised suites add a comment after it. Their cases
  # follow, indented, a comment after those of a parameterised suite.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    if(NOT "${PREFIX}:${suite}" IN_LIST long)
      write_entry("${PREFIX}:${suite}" "${suite}.*" "")
    else()
      list(APPEND listed "${PREFIX}:${suite}")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND "${PREFIX}:${suite}" IN_LIST long)
    write_entry("${PREFIX}:${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}" " COST 1000")
  endif()
endforeach()
# A long suite that is no longer there is named, so that the list stays true.
foreach(name IN LISTS long)
  if(name MATCHES "^${PREFIX}:" AND NOT name IN_LIST listed)
    message(FATAL_ERROR "${EXE} has no suite ${name} (the long suites of CMakeLists.txt)")
  endif()
endforeach()
file(WRITE ${OUT} "${script}")
