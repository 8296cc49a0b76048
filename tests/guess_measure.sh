#!/bin/sh
# guess_measure.sh KELDOR_TBL GUESS_IMAGES SOURCE_DIR
#
# The measurement of guess on held-out text: guess_images makes an image
# of a game's layout, scores a table against its font and corrects it as a
# reader would; tools/guess_measure.sh runs the first two over fonts and
# seeds, tools/guess_loop.sh the loop of corrections.
set -u
tbl=$(realpath "$1")
images=$(realpath "$2")
root=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "guess_measure: $*" >&2; failed=1; }

# An image: the whole image's size, and uses that add up to about the
# codes asked for (they stop at a line's end).
"$images" image "$root/tests/data/guess-heldout-simutrans.txt" marks 3000 2 image.smc truth.txt ||
    fail "image: status $?"
[ "$(wc -c <image.smc)" -eq 589824 ] || fail "image: $(wc -c <image.smc) bytes"
uses=$(awk '{ n += $2 } END { print n + 0 }' truth.txt)
[ "$uses" -ge 3000 ] && [ "$uses" -lt 3100 ] || fail "image: $uses codes used"
grep -q ' ゛$' truth.txt || fail "image: no code for ゛ in a font of marks"
grep -q ' が$' truth.txt && fail "image: a code for が in a font of marks"
"$images" image "$root/tests/data/guess-heldout-simutrans.txt" marks 3000 2 again.smc again.txt
cmp -s image.smc again.smc && cmp -s truth.txt again.txt || fail "image: not the same twice"
"$images" image "$root/tests/data/guess-heldout-simutrans.txt" marks 3000 3 other.smc other.txt
cmp -s image.smc other.smc && fail "image: the same for another seed"

# Unknown fonts and unreadable texts are refused.
"$images" image "$root/tests/data/guess-heldout-simutrans.txt" hangul 3000 1 x.smc x.txt 2>err.txt
[ $? -eq 2 ] && grep -q 'no font hangul' err.txt || fail "image: an unknown font taken"
"$images" image missing.txt kana 3000 1 x.smc x.txt 2>err.txt
[ $? -eq 2 ] && grep -q 'no kana in missing.txt' err.txt || fail "image: a missing text taken"

# A score: occurrences right and all, codes right and all, sure entries
# right and all, the uses they cover, poor, the bits a character, and the
# shares that guess says its sure entries and its unsure codes of no
# placed run take.
printf '0A 3 あ\n0B 1 い\n0C 2 う\n' >truth.txt
printf '# sure entries cover 50.0 %% of the 6 character codes of the messages, which read at 6.5 bits a character; 16.6 %% are on unsure codes of no placed run: poor; see\n0A=あ\n# unsure, check these first: 0B-0C\n0B=う\n0C=う\n' >table.txt
[ "$("$images" score truth.txt table.txt)" = "5 6 2 3 1 1 3 1 6.5 50.0 16.6" ] || fail "score: $("$images" score truth.txt table.txt)"
# A table of another guess, which says no share of unsure codes.
printf '# sure entries cover 50.0 %% of the 6 character codes of the messages, which read at 6.5 bits a character\n0A=\343\201\202\n' >old.txt
[ "$("$images" score truth.txt old.txt)" = "3 6 1 3 1 1 3 0 6.5 50.0 -" ] || fail "score: $("$images" score truth.txt old.txt)"

# A reader's round: the unsure codes read wrong first, then the sure ones,
# then those with no entry, each corrected as a fact; with the table given
# back, the sure entries wrong that it did not hold and the right ones lost.
printf '0A 3 あ\n0B 1 い\n0C 2 う\n0D 5 え\n' >truth.txt
printf '# keldor-tbl guess\n# unsure, no reading: 0D (5 uses)\n# sure entries cover 25.0 %%\n0A=あ\n# unsure, check these first: 0B-0C\n0B=う\n0C=う\n' >table.txt
[ "$("$images" correct truth.txt table.txt 1 fixed.txt)" = "2 1 0 0 0 0" ] || fail "correct: $("$images" correct truth.txt table.txt 1 fixed.txt)"
printf '# keldor-tbl guess\n# unsure, check these first: 0C\n# sure entries cover 25.0 %%\n0A=あ\n0C=う\n0B=い\n' >expected.txt
cmp -s fixed.txt expected.txt || fail "correct wrote: $(head -c 1000 fixed.txt)"
printf '0A=お\n# unsure, check these first: 0C\n0B=い\n0C=い\n0D=え\n' >next.txt
[ "$("$images" correct truth.txt next.txt 10 fixed.txt table.txt)" = "2 2 1 1 1 1" ] || fail "correct against a table given: $("$images" correct truth.txt next.txt 10 fixed.txt table.txt)"
printf '0B=い\n0D=え\n0C=う\n0A=あ\n' >expected.txt
cmp -s fixed.txt expected.txt || fail "correct wrote: $(head -c 1000 fixed.txt)"
# A sure entry of the table given back that guess then wrote no entry for:
# counted as lost, not thrown on.
printf '0A=あ\n0B=う\n' >table.txt
printf '0A=あ\n0D=え\n' >given.txt
[ "$("$images" correct truth.txt table.txt 10 fixed.txt given.txt)" = "3 3 1 1 1 0" ] || fail "correct, an entry given back gone: $("$images" correct truth.txt table.txt 10 fixed.txt given.txt 2>&1 | head -c 1000)"
printf '0A=あ\n0B=い\n0D=え\n0C=う\n' >expected.txt
cmp -s fixed.txt expected.txt || fail "correct wrote: $(head -c 1000 fixed.txt)"

: >empty.txt
"$images" correct truth.txt empty.txt 10 fixed.txt >out.txt 2>err.txt
[ $? -eq 2 ] && grep -q 'no table in empty.txt' err.txt || fail "correct: an empty table taken"

# The loop on a small image: its line, then the totals.
FONTS=gojuon SEEDS=1 ROUNDS=3 sh "$root/tools/guess_loop.sh" "$tbl" "$images" \
    "$root/tests/data/guess-heldout-simutrans.txt" 3000 >loop.txt 2>err.txt || fail "loop: status $?"
head -c 4096 err.txt >&2
[ "$(wc -l <loop.txt)" -eq 3 ] || fail "loop: $(wc -l <loop.txt) lines"
grep -q '^gojuon  *3000  1  wrong  *[0-9]*  rounds  *[0-3]  edits  *[0-9]*  \(done\|not done\)  *sure wrong' loop.txt ||
    fail "loop: no line for the image: $(head -c 1000 loop.txt)"
grep -q '^images 1: codes wrong at first [0-9.]*, rounds [0-9.]*, edits [0-9.]*' loop.txt || fail "loop: no totals"

# A keldor-tbl whose guess fails on the second image fails both tools, not
# only the image: their totals would be of fewer images than asked.
printf '#!/bin/sh\n[ "$1" != guess ] || [ ! -e "%s/ran" ] || exit 1\n[ "$1" != guess ] || touch "%s/ran"\nexec "%s" "$@"\n' \
    "$work" "$work" "$tbl" >failing.sh
chmod +x failing.sh
for tool in guess_loop guess_measure; do
    rm -f ran
    FONTS=kana SEEDS="1 2" ROUNDS=0 sh "$root/tools/$tool.sh" "$work/failing.sh" "$images" \
        "$root/tests/data/guess-heldout-simutrans.txt" 3000 >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 1 ] && grep -q 'keldor-tbl guess failed on kana 3000 2' err.txt ||
        fail "$tool: status $status when guess failed: $(head -c 1000 err.txt)"
done

# The whole measurement on two small images: a line each, then the totals.
FONTS="kana marks-kana" SEEDS=1 sh "$root/tools/guess_measure.sh" "$tbl" "$images" \
    "$root/tests/data/guess-heldout-simutrans.txt" 3000 >measured.txt 2>err.txt || fail "measure: status $?"
head -c 4096 err.txt >&2
[ "$(wc -l <measured.txt)" -eq 4 ] || fail "measure: $(wc -l <measured.txt) lines"
grep -q '^kana  *3000  1  occurrences  *[0-9.]* %  codes.*  says [0-9.]* [0-9.]*' measured.txt || fail "measure: no line for kana"
grep -q '^marks-kana  *3000  1  occurrences' measured.txt || fail "measure: no line for marks-kana"
grep -q '^images 2: occurrences mean [0-9.]* %, worst [0-9.]* %' measured.txt || fail "measure: no totals"
grep -q '^poor said on [0-9]*; on [0-9]* of [0-9]* images under 90 %' measured.txt || fail "measure: no poor totals"
[ $failed -eq 0 ] || head -c 4096 measured.txt >&2
exit $failed
