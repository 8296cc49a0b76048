#!/bin/sh
# lint.sh: the checks a change must pass besides the tests. Formatting with
# clang-format-14, static analysis with clang-tidy-14 (.clang-tidy says which
# checks and why), a file per process on every core. Configures the default
# and fuzz presets for their compile databases; builds nothing. Any difference
# or finding fails, and only findings are printed.
set -eu
cd "$(dirname "$0")/.."

git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

cmake --preset default >/dev/null
cmake --preset fuzz >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# tidy DATABASE: the files on standard input; clang-tidy's count of the
# warnings it did not show is dropped, the findings are kept.
tidy() {
    status=0
    xargs -P "$(nproc)" -n 1 clang-tidy-14 --quiet -p "$1" >"$log" 2>&1 || status=$?
    grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
        -e '^Use -header-filter' "$log" || true
    return "$status"
}
# The Windows check needs the Windows headers, which only the cross build has.
git ls-files '*.cpp' | grep -v -e '^fuzz/' -e '^tests/cp932/win32_check\.cpp$' | tidy build/default
git ls-files 'fuzz/*.cpp' | tidy build/fuzz
echo "lint: clean"
