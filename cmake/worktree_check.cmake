# The tests leave the source tree as they found it: every file a test
# writes goes to a temporary folder. Run before the tests (MODE before) it
# keeps what `git status` says of the work tree in SNAPSHOT; run after them
# (MODE after) it names every path whose state the run changed.
#   cmake -D MODE=before|after -D SRC=... -D SNAPSHOT=... -P worktree_check.cmake
# Outside a git checkout (or without git) it says so, and ctest counts the
# test as skipped.
cmake_minimum_required(VERSION 3.20)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SRC} status --porcelain=v1 --untracked-files=all
                  OUTPUT_VARIABLE status RESULT_VARIABLE rc ERROR_QUIET)
endif()
if(NOT GIT OR NOT rc EQUAL 0)
  message("not a git checkout: the work tree is not checked")
  return()
endif()
if(MODE STREQUAL "before")
  file(WRITE ${SNAPSHOT} "${status}")
  return()
endif()
if(NOT EXISTS ${SNAPSHOT})
  message("no state of the work tree from before the tests: the work tree is not checked")
  return()
endif()
file(READ ${SNAPSHOT} before)
string(REPLACE "\n" ";" before "${before}")
string(REPLACE "\n" ";" after "${status}")
set(changed "")
foreach(line IN LISTS after)
  if(NOT line STREQUAL "" AND NOT line IN_LIST before)
    string(APPEND changed "  ${line}\n")
  endif()
endforeach()
foreach(line IN LISTS before)
  if(NOT line STREQUAL "" AND NOT line IN_LIST after)
    string(APPEND changed "  ${line} (before the tests)\n")
  endif()
endforeach()
if(changed)
  message(FATAL_ERROR "the tests changed the work tree ${SRC}; tests write only into "
                      "temporary folders:\n${changed}")
endif()
message("the work tree is as it was before the tests")
