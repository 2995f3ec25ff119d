# One ctest entry per GoogleTest suite of a test executable.
#
# A test process pays for the sanitizer's start-up, Qt's platform and font
# set-up and the leak check at exit; run once per test case, that outweighs
# the tests themselves. Grouping by suite keeps the parallelism and the
# failure reports while starting a few hundred processes instead of
# thousands. The suites are listed after every link, as gtest_discover_tests
# does, so a new suite needs no change here.
#
# The suites that take longest (NIMBO_LONG_SUITES, "PREFIX:SUITE" as ctest
# names them) are an entry a test case instead, and those entries start
# first: on a machine of two cores, a long suite left to the end runs alone
# while the other core idles, and on more cores its cases run side by side.
set(NIMBO_SUITE_LISTER ${CMAKE_CURRENT_LIST_DIR}/list_suites.cmake)

# nimbo_add_suite_tests(TARGET [RUNNER PROGRAM] [PROPERTIES "NAME VALUE ..."])
# RUNNER runs each entry as "PROGRAM EXE --gtest_filter=SUITE.*" (the
# window tests' virtual X server); PROPERTIES are added to every entry.
function(nimbo_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RUNNER;PROPERTIES" "")
  set(prefix ${target})
  string(REGEX REPLACE "^test_" "" prefix "${prefix}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  list(JOIN NIMBO_LONG_SUITES "," long)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D PREFIX=${prefix}
            -D OUT=${list_file} -D WORK=${CMAKE_CURRENT_BINARY_DIR}/suite-folders
            "-D RUNNER=${arg_RUNNER}" "-D PROPERTIES=${arg_PROPERTIES}" "-D LONG=${long}"
            -P ${NIMBO_SUITE_LISTER}
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS \"${list_file}\")\n"
       "  include(\"${list_file}\")\n"
       "else()\n"
       "  add_test(${prefix}_NOT_BUILT ${prefix}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
