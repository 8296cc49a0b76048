# Runs the fuzzer over a working corpus that starts from the seeds, with the
# fuzzer's own FLAGS; any crash or sanitizer report fails the run.
# The fuzzers share FUZZ_SECONDS (60 by default) equally: each runs for
# FUZZ_SECONDS divided by their number, at least a second, so that adding a
# fuzzer does not lengthen CI. FUZZ_SECONDS_EACH, when set, is the time of
# each instead. Their number is that of the tests that run this script in
# the CTestTestfile.cmake of the folder the test runs in, its build folder.
set(total 60)
if(DEFINED ENV{FUZZ_SECONDS})
    set(total $ENV{FUZZ_SECONDS})
endif()
set(fuzzers 1)
if(EXISTS ${CMAKE_CURRENT_BINARY_DIR}/CTestTestfile.cmake)
    file(STRINGS ${CMAKE_CURRENT_BINARY_DIR}/CTestTestfile.cmake tests REGEX "^add_test\\(.*run_fuzz\\.cmake")
    list(LENGTH tests fuzzers)
    if(fuzzers EQUAL 0)
        set(fuzzers 1)
    endif()
endif()
if(DEFINED ENV{FUZZ_SECONDS_EACH})
    set(seconds $ENV{FUZZ_SECONDS_EACH})
    message(STATUS "fuzzing for ${seconds} s (FUZZ_SECONDS_EACH)")
else()
    math(EXPR seconds "${total} / ${fuzzers}")
    if(seconds LESS 1)
        set(seconds 1)
    endif()
    message(STATUS "fuzzing for ${seconds} s: ${total} s shared by ${fuzzers} fuzzers")
endif()
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
execute_process(
    COMMAND ${FUZZER} -max_total_time=${seconds} ${flags} -print_final_stats=1
            -artifact_prefix=${ARTIFACTS}/ ${CORPUS} ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a fault; the input is in ${ARTIFACTS}")
endif()
