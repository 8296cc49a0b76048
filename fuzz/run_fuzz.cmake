# Runs the fuzzer for its share of FUZZ_SECONDS (60 by default), the time
# of all SHARES fuzzers together, over a working corpus that starts afresh
# from the seeds, with the fuzzer's own FLAGS; any crash, leak or sanitizer
# report fails the run. Each share is two seconds short, for the start,
# the seeds and the exit, so that the runs together keep to the time;
# a corpus kept from an earlier run would be replayed before libFuzzer
# looks at the clock, and could take longer than the share itself.
set(total 60)
if(DEFINED ENV{FUZZ_SECONDS})
    set(total $ENV{FUZZ_SECONDS})
endif()
if(NOT total MATCHES "^[0-9]+$")
    message(FATAL_ERROR "FUZZ_SECONDS is '${total}': give a number of seconds")
endif()
math(EXPR seconds "${total} / ${SHARES} - 2")
if(seconds LESS 1)
    set(seconds 1)
endif()
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
execute_process(
    COMMAND ${FUZZER} -max_total_time=${seconds} ${flags} -print_final_stats=1
            -artifact_prefix=${ARTIFACTS}/ ${CORPUS} ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a fault; the input is in ${ARTIFACTS}")
endif()
