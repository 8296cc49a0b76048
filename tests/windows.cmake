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
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
add_dependencies(keldorax_tests keldorax_exe)

include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)

gtest_discover_tests(keldorax_tests
    EXTRA_ARGS --tool=${WINDOWS_BUILD}/keldorax.exe --tbl=${WINDOWS_BUILD}/keldor-tbl.exe
               --launcher=${WINE_RUN} --crlf
    PROPERTIES FIXTURES_REQUIRED wine)

# Static runtime: the .exe needs nothing beyond what every Windows has.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows.system_dlls_only
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/system_dlls_only.sh ${MINGW_OBJDUMP}
            ${WINDOWS_BUILD}/keldorax.exe ${WINDOWS_BUILD}/keldor-tbl.exe)
