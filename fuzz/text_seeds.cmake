# Writes the seeds of the text-table fuzzer. The first byte of each says how
# the fuzzer hands the rest over (see fuzz_text_table.cpp): "H" as UTF-8,
# "A" as Shift-JIS, "D" as UTF-16, "F" as UTF-16 with --skip-unfit, "B" as
# UTF-8 with --skip-unfit. The sample's text table in UTF-8 and UTF-16, and,
# dumped by keldor-tbl, in Shift-JIS; escapes; lines to skip.
file(MAKE_DIRECTORY ${SEEDS})
file(READ ${TEXT} utf8)
file(WRITE ${SEEDS}/sample-utf8 "H${utf8}")
file(WRITE ${SEEDS}/sample-utf16 "D${utf8}")
execute_process(COMMAND ${TBL} dump --sjis ${TABLE} OUTPUT_VARIABLE sjis RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "keldor-tbl dump failed: ${result}")
endif()
file(WRITE ${SEEDS}/sample-sjis "A${sjis}")
file(WRITE ${SEEDS}/escapes "H00=\\n\n5C=\\\\\n41=\\x82\\xA0\n42=\\q\n43=\\r\\t\n*00=<end>\n# comment\r\n; c\n// c\n")
file(WRITE ${SEEDS}/unfit "B8140=　\n41=the\n42=♥\n43=ok\n41=a\n")
file(WRITE ${SEEDS}/unfit-utf16 "F8140=　\n41=the\n42=♥\n43=ok\n41=a\n")
