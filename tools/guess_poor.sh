#!/bin/sh
# Chooses the bar of keldor-tbl guess's "poor" leave-one-source-out, on the
# measured files that tools/guess_measure.sh writes (docs/guess-measured.md
# says how to make them, one a source held out of the model), and prints
# the bar chosen for each source held out, what it does on that source's
# images, and the bar chosen on all of them:
#
#   tools/guess_poor.sh UNSEEN.measured SOURCE.measured...
#
# A source's name is its file's, less .measured; a file named twice is read once. UNSEEN is a source that no
# model saw and no bar is chosen on: it is judged with the bar chosen on
# all the others. An image is poor where guess's sure entries cover under
# half of its character codes, its messages read at more than 7 bits a
# character, or BAR thousandths of its codes or more are on unsure codes of
# no placed run (what guess says on its coverage line). Of the bars from 0
# to 1005 in steps of 5 that call at most 2 % of the training images of
# 95 % right or better poor, the one that calls most of those under 90 %
# poor, then fewest good ones, then the lowest.
set -eu
if [ $# -lt 3 ]; then
    echo "usage: tools/guess_poor.sh UNSEEN.measured SOURCE.measured..." >&2
    exit 2
fi
awk -v unseen="$1" '
    function name(path) { sub(/.*\//, "", path); sub(/\.measured$/, "", path); return path }
    function tenths(s) { return int(s * 10 + 0.5) }
    FNR == 1 {
        source = name(FILENAME)
        again = source in read_
        read_[source] = 1
        if (!again && source != name(unseen)) sources[++count] = source
    }
    !again && $4 == "occurrences" {
        says = 0
        for (i = 1; i < NF; i++) if ($i == "says") says = i
        for (i = 1; i < NF; i++) if ($i == "bits") bits = $(i + 1)
        if (says == 0 || $(says + 2) == "-") {
            printf "guess_poor: %s: no share of unsure codes of no placed run on the line of %s %s %s\n",
                FILENAME, $1, $2, $3 >"/dev/stderr"
            failed = 1
            exit 2
        }
        n++
        from[n] = source; right[n] = $5
        cover[n] = tenths($(says + 1)); open[n] = tenths($(says + 2)); read[n] = tenths(bits)
    }
    function poor(i, bar) { return cover[i] < 500 || read[i] > 70 || open[i] >= bar }
    # The bar chosen on the images of the sources but held and the unseen one.
    function choose(held,    bar, i, good, bad, false, hit, best, bestHit, bestFalse) {
        best = -1
        for (bar = 0; bar <= 1005; bar += 5) {
            good = bad = false = hit = 0
            for (i = 1; i <= n; i++) {
                if (from[i] == held || from[i] == unseenName) continue
                if (right[i] >= 95) { good++; false += poor(i, bar) }
                if (right[i] < 90) { bad++; hit += poor(i, bar) }
            }
            if (false * 50 > good) continue
            if (best < 0 || hit > bestHit || (hit == bestHit && false < bestFalse)) {
                best = bar; bestHit = hit; bestFalse = false
            }
        }
        return best
    }
    # On the images of source: "4 of 5 under 90 %, 0 of 33 of 95 % or better", the counts in judged.
    function judge(source, bar,    i) {
        judged["bad"] = judged["hit"] = judged["good"] = judged["false"] = 0
        for (i = 1; i <= n; i++) {
            if (from[i] != source) continue
            if (right[i] >= 95) { judged["good"]++; judged["false"] += poor(i, bar) }
            if (right[i] < 90) { judged["bad"]++; judged["hit"] += poor(i, bar) }
        }
        return sprintf("%d of %d under 90 %%, %d of %d of 95 %% or better", judged["hit"], judged["bad"],
            judged["false"], judged["good"])
    }
    END {
        if (failed) exit 2
        unseenName = name(unseen)
        print "held out: bar chosen on the others, then poor said on its images"
        for (s = 1; s <= count; s++) {
            bar = choose(sources[s])
            printf "%s: %d; %s\n", sources[s], bar, judge(sources[s], bar)
            hit += judged["hit"]; bad += judged["bad"]; false += judged["false"]; good += judged["good"]
        }
        printf "all %d held out in turn: %d of %d under 90 %%, %d of %d of 95 %% or better (%.1f %%)\n",
            count, hit, bad, false, good, good ? 100 * false / good : 0
        bar = choose("")
        printf "chosen on all %d: %d; on %s, which chose nothing: %s\n", count, bar, unseenName, judge(unseenName, bar)
    }' "$@"
