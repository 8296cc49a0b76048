# Writes the seeds of the text-table fuzzer: the sample's text table in UTF-8
# ("T" first) and, dumped by keldor-tbl, in Shift-JIS ("S" first).
file(MAKE_DIRECTORY ${SEEDS})
file(READ ${TEXT} utf8)
file(WRITE ${SEEDS}/sample-utf8 "T${utf8}")
execute_process(COMMAND ${TBL} dump --sjis ${TABLE} OUTPUT_VARIABLE sjis RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "keldor-tbl dump failed: ${result}")
endif()
file(WRITE ${SEEDS}/sample-sjis "S${sjis}")
file(WRITE ${SEEDS}/escapes "T00=\\n\n5C=\\\\\n41=\\x82\\xA0\n42=\\q\n*00=<end>\n# comment\r\n")
