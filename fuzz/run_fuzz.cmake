# Runs the fuzzer for its share of FUZZ_SECONDS (60 by default), the time
# of all SHARES fuzzers together, over a working corpus that starts from the
# seeds, with the fuzzer's own FLAGS; any crash, leak or sanitizer report
# fails the run.
set(total 60)
if(DEFINED ENV{FUZZ_SECONDS})
    set(total $ENV{FUZZ_SECONDS})
endif()
if(NOT total MATCHES "^[0-9]+$")
    message(FATAL_ERROR "FUZZ_SECONDS is '${total}': give a number of seconds")
endif()
math(EXPR seconds "${total} / ${SHARES}")
if(seconds LESS 1)
    set(seconds 1)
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
