# Writes the seeds of keldor-tbl's fuzz targets: what keldor-tbl writes of
# the sample (the built-in orders, the table in Shift-JIS, find's table),
# into WORK, then the seeds from those and the sample with MAKE_SEEDS.
file(MAKE_DIRECTORY ${WORK})
foreach(folder order table_file grid find guess)
    file(MAKE_DIRECTORY ${SEEDS}/${folder})
endforeach()
# run(FILE ARG...): keldor-tbl's output into WORK/FILE.
function(run name)
    execute_process(COMMAND ${TBL} ${ARGN} OUTPUT_FILE ${WORK}/${name} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "keldor-tbl ${ARGN} failed: ${result}")
    endif()
endfunction()
run(kana.order find --show-order kana)
run(kana-sjis.order find --sjis --show-order kana)
run(gojuon.order find --show-order gojuon)
run(gojuon-sjis.order find --sjis --show-order gojuon)
run(sample-sjis.txt dump --sjis ${TABLE})
# こうげき and ダメージ, both in the sample
run(found.txt find ${IMAGE} こうげき ダメージ)
run(found-sjis.txt find --sjis ${IMAGE} こうげき ダメージ)
execute_process(COMMAND ${MAKE_SEEDS} ${SEEDS} ${IMAGE} ${TABLE} ${TEXT} ${HELDOUT} ${WORK}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_tbl_seeds failed: ${result}")
endif()
