# Runs Windows programs under Wine for tests: a prefix of the build's own, a
# wrapper script, wine-run.sh, and a test fixture, "wine", that keeps one Wine
# server running for the whole test run (Wine starts slowly). The first start
# creates the prefix.
find_program(WINE wine REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
find_program(WINEBOOT wineboot REQUIRED)

set(WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(WINE_RUN ${PROJECT_BINARY_DIR}/wine-run.sh)
configure_file(${PROJECT_SOURCE_DIR}/tests/wine-run.sh.in ${WINE_RUN} @ONLY)

add_test(NAME wine.start COMMAND sh ${WINE_RUN} --start)
add_test(NAME wine.stop COMMAND sh ${WINE_RUN} --stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
