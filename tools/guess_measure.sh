#!/bin/sh
# Measures keldor-tbl guess on images made from a text of kana lines, as
# games hold their text, and prints a line for each image and the totals:
#
#   tools/guess_measure.sh KELDOR_TBL GUESS_IMAGES TEXT [CODES...]
#
# GUESS_IMAGES is the built tools/guess_images.cpp (the target guess_images
# of a native build). Each font of FONTS, at each size of CODES (4000 and
# 16000 unless given) and each seed of SEEDS (1 2 3 unless set) is one
# image. An image's line: font, codes, seed, the share of the messages'
# character codes read right, of the used codes, of the sure entries of
# used codes, the share the sure entries cover, the bits a character guess
# says the messages read at, the shares (in %) of the messages that guess
# says its sure entries take and its unsure codes of no placed run ("-"
# for none: tools/guess_poor.sh chooses the bar of "poor" on them), and
# "poor" where guess says so. The totals: the mean and worst share of occurrences, the mean of
# codes, sure entries right over all images, the mean share they cover,
# and how often guess said poor:
# on all images, on those under 90 % right, on those 95 % right or better.
# With TABLES set to a folder, each image's table, truth (guess_images'
# list of used codes) and guess's messages are kept there, as
# FONT-CODES-SEED.table, .truth and .err.
# With a text held out of keldor-tbl's model (tools/kana_corpus.sh apart
# writes one for each source, and the model without it, which the build
# option KELDORAX_KANA_MODEL takes), it measures guess on text it never saw.
set -eu
tbl=$(realpath "$1")
images=$(realpath "$2")
text=$(realpath "$3")
shift 3
[ $# -gt 0 ] || set -- 4000 16000
fonts=${FONTS:-kana gojuon katakana-first random wiwe marks marks-kana}
seeds=${SEEDS:-1 2 3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/image_totals.sh
. "$(dirname "$0")/image_totals.sh"
# shellcheck disable=SC2016 # the program that totals is given is awk's
{
for codes in "$@"; do
    for font in $fonts; do
        for seed in $seeds; do
            "$images" image "$text" "$font" "$codes" "$seed" "$work/image.smc" "$work/truth.txt"
            "$tbl" guess "$work/image.smc" >"$work/table.txt" 2>"$work/err.txt" || {
                echo "guess_measure: keldor-tbl guess failed on $font $codes $seed:" >&2
                head -c 2000 "$work/err.txt" >&2
                exit 1
            }
            if [ -n "${TABLES:-}" ]; then
                cp "$work/table.txt" "$TABLES/$font-$codes-$seed.table"
                cp "$work/truth.txt" "$TABLES/$font-$codes-$seed.truth"
                cp "$work/err.txt" "$TABLES/$font-$codes-$seed.err"
            fi
            printf '%s %s %s ' "$font" "$codes" "$seed"
            "$images" score "$work/truth.txt" "$work/table.txt"
        done
    done
done
echo end
} | totals '
    function share(part, whole) { return whole == 0 ? 100 : 100 * part / whole }
    {
        occ = share($4, $5); codes = share($6, $7)
        printf "%-15s %6d %2d  occurrences %5.1f %%  codes %5.1f %%  sure right %5.1f %%  sure cover %5.1f %%  bits %4.1f  says %s %s%s\n",
            $1, $2, $3, occ, codes, share($8, $9), share($10, $5), $12, $13, $14, $11 ? "  poor" : ""
        n++; sumOcc += occ; sumCodes += codes; sure += $9; sureRight += $8; sumCover += share($10, $5)
        if (n == 1 || occ < worst) worst = occ
        poor += $11
        if (occ < 90) { low++; lowPoor += $11 }
        if (occ >= 95) { good++; goodPoor += $11 }
    }
    END {
        printf "images %d: occurrences mean %.1f %%, worst %.1f %%; codes mean %.1f %%; sure entries right %.1f %%, cover %.1f %%\n",
            n, sumOcc / n, worst, sumCodes / n, share(sureRight, sure), sumCover / n
        printf "poor said on %d; on %d of %d images under 90 %%; on %d of %d images of 95 %% or better\n",
            poor, lowPoor, low, goodPoor, good
    }'
