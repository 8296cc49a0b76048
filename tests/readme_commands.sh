#!/usr/bin/env bash
# readme_commands.sh README BUILD
#
# Every command that README gives for the test driver selects at least one
# test: each is run with its build/default/ read as BUILD, listing the tests
# it would run.
set -euo pipefail

readme=$1 build=$2
count=0
# The indented lines of README, continuation lines joined.
while IFS= read -r command; do
    command=${command//build\/default\//$build/}
    listed=$(eval "$command --gtest_list_tests") || { echo "readme_commands: failed: $command" >&2; exit 1; }
    tests=$(grep -c '^  ' <<<"$listed" || true)
    [ "$tests" -gt 0 ] || { echo "readme_commands: selects no test: $command" >&2; exit 1; }
    echo "readme_commands: $tests tests: $command"
    count=$((count + 1))
done < <(sed -n 's/^    //p' "$readme" | sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' | grep '^build/default/tests/keldorax_tests')
[ "$count" -gt 0 ] || { echo "readme_commands: README gives no command for the test driver" >&2; exit 1; }
