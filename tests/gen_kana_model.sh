#!/bin/sh
# gen_kana_model.sh GEN_KANA_MODEL
#
# The generator of guess's model fails, and says why, where an input cannot
# be read, an output cannot be written or the model would be empty; it
# writes nothing then.
set -u
gen=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'ゲーム\tゲーム\nEOS\n遊ぶ\tアソブ\nEOS\n' >kana.tok
printf 'abc\t\nEOS\n' >ascii.tok
mkdir folder
failed=0

# check STATUS EXPECTED_STDERR OUTPUT_THAT_MUST_NOT_EXIST COMMAND...
check() {
    status=$1 expected=$2 absent=$3
    shift 3
    "$gen" "$@" >out.txt 2>err.txt
    got=$?
    said=$(head -c 4096 err.txt)
    if [ "$got" != "$status" ] || [ "$said" != "$expected" ] || { [ -n "$absent" ] && [ -e "$absent" ]; }; then
        echo "gen_kana_model $*: status $got (wanted $status), said:" >&2
        echo "$said" >&2
        echo "wanted:" >&2
        echo "$expected" >&2
        [ -n "$absent" ] && [ -e "$absent" ] && echo "and wrote $absent" >&2
        failed=1
    fi
    rm -f "$absent"
}

check 1 "gen_kana_model: cannot read missing.tok: No such file or directory" model.cpp \
    model model.cpp source 1 missing.tok
check 1 "gen_kana_model: cannot read folder: Is a directory" model.cpp \
    model model.cpp source 1 kana.tok 2 folder
check 1 "gen_kana_model: 0 lines, 0 characters
gen_kana_model: no kana in the token files: the model would be empty" model.cpp \
    model model.cpp source 1 ascii.tok
if [ -c /dev/full ]; then
    check 1 "gen_kana_model: 2 lines, 6 characters
gen_kana_model: cannot write /dev/full: No space left on device" "" \
        model /dev/full source 1 kana.tok
    check 1 "gen_kana_model: cannot write /dev/full: No space left on device" "" \
        held kana.tok /dev/full source 100
    [ -c /dev/full ] || { echo "gen_kana_model: removed /dev/full" >&2; exit 1; }
fi
check 1 "gen_kana_model: 2 lines, 6 characters
gen_kana_model: cannot write none/model.cpp: No such file or directory" "" \
    model none/model.cpp source 1 kana.tok
check 0 "gen_kana_model: 2 lines, 6 characters" "" \
    model model.cpp source 1 kana.tok
grep -q '^const std::size_t KanaTrigramCount = 8;$' model.cpp || { echo "gen_kana_model: no trigrams written" >&2; failed=1; }
check 1 "gen_kana_model: cannot read missing.tok: No such file or directory" held.txt \
    held missing.tok held.txt source 100
check 1 "gen_kana_model: no kana in ascii.tok: the held-out text would be empty" held.txt \
    held ascii.tok held.txt source 100
check 1 "gen_kana_model: cannot read missing.txt: No such file or directory" "" \
    measure missing.txt 1 kana.tok
# Weights and counts that are no numbers the model can be made of are
# refused before anything is read: infinity, all weights 0, a negative
# count (which strtoul would wrap round).
printf '# a comment, then no kana\nabc\n' >none.txt
rm -f model.cpp
check 2 "gen_kana_model: weight 'inf' is not a finite number of 0 or more" model.cpp \
    model model.cpp source inf kana.tok
check 2 "gen_kana_model: weight 'nan' is not a finite number of 0 or more" model.cpp \
    model model.cpp source 1 kana.tok nan kana.tok
check 2 "gen_kana_model: the weights must add up to a finite number above 0" model.cpp \
    model model.cpp source 0 kana.tok 0 kana.tok
check 2 "gen_kana_model: the weights must add up to a finite number above 0" model.cpp \
    model model.cpp source 1e308 kana.tok 1e308 kana.tok
check 1 "gen_kana_model: 2 lines, 6 characters
gen_kana_model: no kana in the token files of weight above 0: the model would be empty" model.cpp \
    model model.cpp source 0 kana.tok 1 ascii.tok
check 2 "gen_kana_model: CHARACTERS '-5' is not a number above 0" held.txt \
    held kana.tok held.txt source -5
check 2 "gen_kana_model: CHARACTERS '99999999999999999999999' is not a number above 0" held.txt \
    held kana.tok held.txt source 99999999999999999999999
check 1 "gen_kana_model: no kana in none.txt: nothing to measure" "" \
    measure none.txt 1 kana.tok
check 2 "gen_kana_model: the weights must add up to a finite number above 0" "" \
    measure none.txt 0 kana.tok
exit $failed
