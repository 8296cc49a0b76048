#!/bin/sh
# lint.sh: the checks a change must pass besides the tests. Formatting with
# clang-format-14, static analysis with clang-tidy-14 (.clang-tidy says which
# checks and why). Configures the default and fuzz presets for their compile
# databases; builds nothing. Any difference or finding fails.
set -eu
cd "$(dirname "$0")/.."

git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

cmake --preset default >/dev/null
cmake --preset fuzz >/dev/null
# The Win32 converter needs the Windows headers, which only the cross build has.
git ls-files '*.cpp' | grep -v -e '^fuzz/' -e '_win32\.cpp$' | xargs clang-tidy-14 --quiet -p build/default
git ls-files 'fuzz/*.cpp' | xargs clang-tidy-14 --quiet -p build/fuzz
echo "lint: clean"
