#!/bin/sh
# Simulates the loop a user of keldor-tbl guess follows, on images made from
# a text of kana lines as games hold their text, and prints a line for each
# image and the totals:
#
#   tools/guess_loop.sh KELDOR_TBL GUESS_IMAGES TEXT [CODES...]
#
# Each round, a reader of Japanese corrects up to EDITS (10 unless set) of
# the codes that scan's context shows wrong: the unsure entries first, then
# the sure ones, then the used codes with no entry, the most used first;
# each correction written into the table as a fact (on no unsure line).
# Then the table goes back to guess with -t, which writes the next, until
# every used code is right or ROUNDS (20 unless set) rounds have passed.
# FONTS (gojuon random marks unless set), CODES (4000 and 16000 unless
# given) and SEEDS (1 2 3 unless set) make the images, as in
# tools/guess_measure.sh. An image's line: font, codes, seed, the used codes
# wrong in the first table, the rounds and the edits until all were right
# ("not done" past ROUNDS), the sure entries wrong in the first table, the
# wrong sure entries of later tables that the table given back did not
# hold, and the entries right in a table given back (sure, then unsure)
# that guess then wrote wrong, summed over the rounds. A keldor-tbl whose
# guess has no -o (an older one) gets its table through a second file.
set -eu
tbl=$(realpath "$1")
images=$(realpath "$2")
text=$(realpath "$3")
shift 3
[ $# -gt 0 ] || set -- 4000 16000
fonts=${FONTS:-gojuon random marks}
seeds=${SEEDS:-1 2 3}
edits=${EDITS:-10}
rounds=${ROUNDS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/image_totals.sh
. "$(dirname "$0")/image_totals.sh"
# guess IMAGE [TABLE]: the table guess writes, given TABLE, in $work/t.txt.
if "$tbl" help guess 2>&1 | grep -q -- '-o '; then
    guess() { "$tbl" guess ${2:+-t "$2"} -o "$work/t.txt" "$1" 2>"$work/err.txt"; }
else
    guess() { "$tbl" guess ${2:+-t "$2"} "$1" >"$work/next.txt" 2>"$work/err.txt" && mv "$work/next.txt" "$work/t.txt"; }
fi
failed() {
    echo "guess_loop: keldor-tbl guess failed on $*:" >&2
    head -c 2000 "$work/err.txt" >&2
    exit 1
}
# shellcheck disable=SC2016 # the program that totals is given is awk's
{
for codes in "$@"; do
    for font in $fonts; do
        for seed in $seeds; do
            "$images" image "$text" "$font" "$codes" "$seed" "$work/image.smc" "$work/truth.txt"
            guess "$work/image.smc" || failed "$font $codes $seed"
            round=0 made=0 first= sure= later=0 lostSure=0 lost=0 given=
            while :; do
                # shellcheck disable=SC2046 # the figures, as words
                set -- $("$images" correct "$work/truth.txt" "$work/t.txt" "$edits" "$work/fixed.txt" $given)
                [ -z "$first" ] || later=$((later + $4))
                first=${first:-$1} sure=${sure:-$3} lostSure=$((lostSure + $5)) lost=$((lost + $6))
                [ "$1" -gt 0 ] && [ "$round" -lt "$rounds" ] || break
                round=$((round + 1)) made=$((made + $2))
                cp "$work/fixed.txt" "$work/given.txt"
                given=$work/given.txt
                guess "$work/image.smc" "$work/given.txt" || failed "$font $codes $seed, round $round"
            done
            [ "$1" -eq 0 ] && done=done || done="not done"
            printf '%-15s %6d %2d  wrong %3d  rounds %2d  edits %3d  %-8s  sure wrong %3d, new later %3d  lost %3d sure, %3d unsure\n' \
                "$font" "$codes" "$seed" "$first" "$round" "$made" "$done" "$sure" "$later" "$lostSure" "$lost"
        done
    done
done
echo end
} | totals '
    {
        print
        n++; wrong += $5; rounds += $7; edits += $9; undone += ($10 == "not")
        sure += $(NF - 8); later += $(NF - 5); lostSure += $(NF - 3); lost += $(NF - 1)
        if ($9 > most) most = $9
    }
    END {
        printf "images %d: codes wrong at first %.1f, rounds %.1f, edits %.1f (most %d) an image; not done %d\n",
            n, wrong / n, rounds / n, edits / n, most, undone
        printf "sure entries wrong: %d in the first tables, %d new in later ones; right entries given back and written wrong: %d sure, %d unsure\n",
            sure, later, lostSure, lost
    }'
