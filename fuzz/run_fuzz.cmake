# Runs the fuzzer for FUZZ_SECONDS (60 by default) over a working corpus that
# starts from the seeds; any crash or sanitizer report fails the run. Inputs
# that walk whole ranges take a hundred times longer than the rest; scaling
# by run time keeps them in the corpus without letting them eat the run.
set(seconds 60)
if(DEFINED ENV{FUZZ_SECONDS})
    set(seconds $ENV{FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
execute_process(
    COMMAND ${FUZZER} -max_total_time=${seconds} -entropic_scale_per_exec_time=1 -print_final_stats=1
            -artifact_prefix=${ARTIFACTS}/ ${CORPUS} ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a fault; the input is in ${ARTIFACTS}")
endif()
