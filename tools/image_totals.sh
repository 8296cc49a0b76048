# shellcheck shell=sh
# Sourced by tools/guess_measure.sh and tools/guess_loop.sh, whose loop
# writes a line for each image and then "end", which a failed image leaves
# out: the loop exits before it.
#
# totals PROGRAM: awk PROGRAM over those lines, "end" taken out; PROGRAM
# counts the images in n. Where "end" is missing, or no image came, the run
# fails, with no totals of fewer images than asked: this END comes first,
# and an exit in it ends awk before PROGRAM's END.
totals() {
    awk '
    $0 == "end" { ended = 1; next }
    END { if (!ended || n == 0) exit 1 }
    '"$1"
}
