#!/bin/sh
# Measures keldor-tbl guess with each source of its model held out in turn:
#
#   tools/guess_apart.sh GUESS_IMAGES DIR [CODES...]
#
# DIR is what `tools/kana_corpus.sh GEN_KANA_MODEL apart DIR` wrote: for
# each source, the model without it and its text. For each, a keldor-tbl
# is built with that model (in DIR/build, through the build option
# KELDORAX_KANA_MODEL) and tools/guess_measure.sh measures it on the text
# held out; DIR/SOURCE.measured keeps each image's line, DIR/SOURCE.tables
# the tables and the truths. Simutrans' text,
# which no model saw, is measured with the keldor-tbl of this source tree's
# own model. Prints a line a source.
set -eu
images=$(realpath "$1")
dir=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build() { # build MODEL: a keldor-tbl with that model, in DIR/build
    cmake -S "$root" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DKELDORAX_TESTS=OFF \
        -DKELDORAX_KANA_MODEL="$1" >/dev/null
    cmake --build "$dir/build" --target keldor-tbl >/dev/null
}
for model in "$dir"/without-*.cpp ""; do
    if [ -n "$model" ]; then
        source=${model##*/without-}
        source=${source%.cpp}
    else
        source=simutrans model=$root/src/tbl/kana_model_data.cpp
    fi
    build "$model"
    mkdir -p "$dir/$source.tables"
    TABLES=$dir/$source.tables sh "$root/tools/guess_measure.sh" "$dir/build/keldor-tbl" "$images" "$dir/$source.txt" "$@" >"$dir/$source.measured"
    printf '%-10s %s | %s\n' "$source" "$(tail -n 2 "$dir/$source.measured" | head -n 1)" "$(tail -n 1 "$dir/$source.measured")"
done
