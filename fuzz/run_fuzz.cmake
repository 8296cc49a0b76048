# Runs the fuzzer for FUZZ_SECONDS (60 by default) over a working corpus that
# starts from the seeds, with the fuzzer's own FLAGS; any crash or sanitizer
# report fails the run.
set(seconds 60)
if(DEFINED ENV{FUZZ_SECONDS})
    set(seconds $ENV{FUZZ_SECONDS})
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
