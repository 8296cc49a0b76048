#!/bin/sh
# guess_heldout.sh KELDOR_TBL GUESS_IMAGES SOURCE_DIR
#
# keldor-tbl guess on images that guess_images makes from text held out of
# its model, as games lay their text out: a table that reads under 90 % of
# the text right says it is poor, one that reads it right does not.
set -u
tbl=$(realpath "$1")
images=$(realpath "$2")
data=$(realpath "$3")/tests/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "guess_heldout: $*" >&2; failed=1; }

# guessed TEXT FONT CODES SEED: the image's table in table.txt, its score in score.
guessed() {
    "$images" image "$data/$1" "$2" "$3" "$4" image.smc truth.txt || fail "$*: no image"
    "$tbl" guess image.smc >table.txt 2>err.txt || fail "$*: status $?: $(head -c 2000 err.txt)"
    # shellcheck disable=SC2046 # the score's figures, as words
    set -- $("$images" score truth.txt table.txt)
    right=$(($1 * 1000 / $2)) poor=$8
}

# Simutrans' help pages, on which nothing was chosen: in a random font of
# 4,000 codes, 84.5 % right, and more than half of it sure; in the kana
# order, all but a few codes right.
guessed guess-heldout-simutrans.txt random 4000 1
[ "$right" -lt 900 ] || fail "random font: $right thousandths right, no longer a poor image"
[ "$poor" = 1 ] || fail "random font, $right thousandths right: not called poor: $(grep '^# sure' table.txt)"
guessed guess-heldout-simutrans.txt kana 4000 1
[ "$right" -ge 950 ] || fail "kana order: $right thousandths right"
[ "$poor" = 0 ] || fail "kana order, $right thousandths right: called poor: $(grep '^# sure' table.txt)"

exit $failed
