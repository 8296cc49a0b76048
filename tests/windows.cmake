# The same end-to-end tests against keldorax.exe and keldor-tbl.exe,
# cross-compiled with mingw-w64 and run under Wine, expecting CR LF line ends.
include(ExternalProject)

set(WINDOWS_BUILD ${PROJECT_BINARY_DIR}/windows-exe)
ExternalProject_Add(keldorax_exe
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${WINDOWS_BUILD}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
        -DKELDORAX_TESTS=OFF
        -DKELDORAX_CP932_CHECK=ON
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
add_dependencies(keldorax_tests keldorax_exe)

include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)

gtest_discover_tests(keldorax_tests
    EXTRA_ARGS --tool=${WINDOWS_BUILD}/keldorax.exe --tbl=${WINDOWS_BUILD}/keldor-tbl.exe
               --peer-tbl=$<TARGET_FILE:keldor-tbl>
               --launcher=${WINE_RUN} --wine-prefix=${WINEPREFIX} --crlf
    PROPERTIES FIXTURES_REQUIRED wine)

add_dependencies(keldor_font_tests keldorax_exe)
gtest_discover_tests(keldor_font_tests
    EXTRA_ARGS --tool=${WINDOWS_BUILD}/keldorax.exe --tbl=${WINDOWS_BUILD}/keldor-tbl.exe
               --peer-tbl=$<TARGET_FILE:keldor-tbl>
               --launcher=${WINE_RUN} --wine-prefix=${WINEPREFIX} --crlf
    PROPERTIES FIXTURES_REQUIRED wine)

# Static runtime: the .exe needs nothing beyond what every Windows has.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows.system_dlls_only
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/system_dlls_only.sh ${MINGW_OBJDUMP}
            ${WINDOWS_BUILD}/keldorax.exe ${WINDOWS_BUILD}/keldor-tbl.exe)

# The mapping of the Windows build, against the golden list and the Win32 calls.
add_test(NAME windows.cp932
    COMMAND sh ${WINE_RUN} ${WINDOWS_BUILD}/cp932_check.exe cp932.golden
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/data)
set_tests_properties(windows.cp932 PROPERTIES FIXTURES_REQUIRED wine)
