# Builds the sample's binary table from its text table, then runs the tool on
# the sample image and shows its Shift-JIS output as UTF-8.
message(STATUS "keldor-tbl build -o keldor.tbl ${TEXT}")
execute_process(
    COMMAND ${TBL} build -o keldor.tbl ${TEXT}
    WORKING_DIRECTORY ${DIR}
    TIMEOUT ${SECONDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "keldor-tbl build failed: ${result}")
endif()

message(STATUS "keldorax sample.smc | iconv -f CP932 -t UTF-8")
execute_process(
    COMMAND ${TOOL} sample.smc
    COMMAND iconv -f CP932 -t UTF-8
    WORKING_DIRECTORY ${DIR}
    TIMEOUT ${SECONDS}
    RESULTS_VARIABLE results)
foreach(result IN LISTS results)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "demo failed: ${results}")
    endif()
endforeach()
