#!/bin/sh
# lint.sh: the checks a change must pass besides the tests. Formatting with
# clang-format-14, static analysis with clang-tidy-14 (.clang-tidy says which
# checks and why), a file per process on every core, over the Linux code and
# over the Windows halves. Configures the default and fuzz presets and a
# mingw-w64 cross build for their compile databases; builds nothing. Any
# difference or finding fails, and only findings are printed.
set -eu
cd "$(dirname "$0")/.."

git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

cmake --preset default >/dev/null
cmake --preset fuzz >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# tidy DATABASE [ARGUMENT...]: the files on standard input; clang-tidy's
# count of the warnings it did not show is dropped, the findings are kept.
tidy() {
    status=0
    database=$1
    shift
    xargs -P "$(nproc)" -n 1 clang-tidy-14 --quiet -p "$database" "$@" >"$log" 2>&1 || status=$?
    grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
        -e '^Use -header-filter' "$log" || true
    return "$status"
}
# Code for Windows alone needs the Windows headers, which only the cross build has.
windows_only='^tests/cp932/win32_check\.cpp$|_windows\.cpp$'
git ls-files '*.cpp' | grep -v -E -e '^fuzz/' -e "$windows_only" | tidy build/default
git ls-files 'fuzz/*.cpp' | tidy build/fuzz

# The Windows halves: the files that hold any, through the cross build's
# compile database. clang reads the cross compiler's C++ and Windows headers,
# with its own in place of the compiler's intrinsics.
# (Its output only where it fails: over an existing folder it warns of the
# toolchain given again.)
cmake -S . -B build/lint-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DKELDORAX_TESTS=OFF \
    -DKELDORAX_CP932_CHECK=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$log" 2>&1 || { cat "$log"; exit 1; }
headers=$(x86_64-w64-mingw32-g++ -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <\.\.\.>/,/^End of search list/p' | sed -n 's/^ //p' |
    grep -v -E 'gcc/x86_64-w64-mingw32/[^/]*/include(-fixed)?$') || true
[ -n "$headers" ] || { echo "lint: no headers of the cross compiler"; exit 1; }
set -- --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++
for dir in $headers; do
    set -- "$@" "--extra-arg=-isystem$dir"
done
git ls-files '*.cpp' | xargs grep -l -E '_WIN32|windows\.h' | tidy build/lint-windows "$@"
echo "lint: clean"
