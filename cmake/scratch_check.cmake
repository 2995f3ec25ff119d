# A test program leaves no program folder of its own behind in /tmp: it
# runs EXE with ARGS and its scratch folder at SCRATCH, which must be gone
# when it has ended.
#   cmake -D EXE=... -D SCRATCH=... -D "ARGS=..." -P scratch_check.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{NIMBO_TEST_SCRATCH} ${SCRATCH})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${EXE} ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} ${ARGS} ended with ${rc}")
endif()
if(EXISTS ${SCRATCH})
  message(FATAL_ERROR "${EXE} left its program folder ${SCRATCH} behind")
endif()
