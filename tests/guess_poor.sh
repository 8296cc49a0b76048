#!/bin/sh
# guess_poor.sh SOURCE_DIR
#
# tools/guess_poor.sh on measured files of a few images: the bar chosen
# with each source held out, what it does there, and the bar chosen on all.
set -u
tool=$(realpath "$1")/tools/guess_poor.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "guess_poor: $*" >&2; failed=1; }

# image RIGHT BITS COVER OPEN: an image's line as tools/guess_measure.sh writes it.
image() {
    printf 'random           4000  1  occurrences %5.1f %%  codes  90.0 %%  sure right  99.0 %%  sure cover  90.0 %%  bits %s  says %s %s\n' "$@"
}
{ image 80.0 5.0 60.0 30.0 && image 99.0 5.0 95.0 5.0; } >a.measured
{ image 85.0 5.0 70.0 20.0 && image 97.0 5.0 90.0 10.0 && echo 'images 2: occurrences mean 91.0 %'; } >b.measured
{ image 88.0 5.0 75.0 25.0 && image 96.0 5.0 92.0 8.0 && image 92.0 5.0 80.0 50.0; } >c.measured
# Unseen: one missed, one poor by its bits alone, one good, one poor for its sure share alone.
{ image 89.0 5.0 89.6 10.4 && image 70.0 7.1 95.0 1.0 && image 98.0 5.0 96.0 2.0 && image 95.0 5.0 49.9 0.0; } >u.measured

sh "$tool" u.measured a.measured b.measured c.measured u.measured >out.txt 2>err.txt || fail "status $?: $(head -c 1000 err.txt)"
cat >expected.txt <<'END'
held out: bar chosen on the others, then poor said on its images
a: 105; 1 of 1 under 90 %, 0 of 1 of 95 % or better
b: 85; 1 of 1 under 90 %, 1 of 1 of 95 % or better
c: 105; 1 of 1 under 90 %, 0 of 1 of 95 % or better
all 3 held out in turn: 3 of 3 under 90 %, 1 of 3 of 95 % or better (33.3 %)
chosen on all 3: 105; on u, which chose nothing: 1 of 2 under 90 %, 1 of 2 of 95 % or better
END
cmp -s out.txt expected.txt || fail "chosen: $(head -c 2000 out.txt)"

# A line of a guess that says no share of unsure codes, and too few files.
image 80.0 5.0 60.0 - >old.measured
sh "$tool" u.measured a.measured old.measured >out.txt 2>err.txt
[ $? -eq 2 ] && grep -q 'old.measured: no share of unsure codes of no placed run' err.txt ||
    fail "an old measurement taken: $(head -c 1000 err.txt)"
sh "$tool" u.measured a.measured >out.txt 2>err.txt
[ $? -eq 2 ] && grep -q '^usage: ' err.txt || fail "two files taken"
exit $failed
