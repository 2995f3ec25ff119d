# Writes the ctest entries of one test executable, a suite each (see
# SuiteTests.cmake). Run as:
#   cmake -D EXE=... -D PREFIX=... -D OUT=... -D WORK=... [-D RUNNER=...] [-D PROPERTIES=...] -P
# Each suite runs in an empty folder of its own under WORK, so that what a
# test finds in its working folder is its own doing, not a neighbour's.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                        ASAN_OPTIONS=detect_leaks=0 ${EXE} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(runner "")
if(RUNNER)
  set(runner "\"${RUNNER}\" ")
endif()
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end their name with a dot;
  # typed and parameterised suites add a comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(REPLACE "/" "_" folder "${PREFIX}.${suite}")
    set(cwd "${WORK}/${folder}")
    file(MAKE_DIRECTORY "${cwd}")
    string(APPEND script
           "add_test([==[${PREFIX}:${suite}]==] ${runner}\"${EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${PREFIX}:${suite}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
           "    WORKING_DIRECTORY [==[${cwd}]==] FIXTURES_REQUIRED worktree ${PROPERTIES})\n")
  endif()
endforeach()
file(WRITE ${OUT} "${script}")
