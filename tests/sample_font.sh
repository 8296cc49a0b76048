#!/usr/bin/env bash
# sample_font.sh MAKE_SAMPLE SAMPLE SOURCE
#
# make_sample's reading of a font file: a malformed block, or a character of
# the table that the font has no glyph for, fails with the line and what is
# wrong, and writes no image, as does leaving the font out; the sample's own
# font draws each glyph on its character's code, rows of 16 bits, leftmost
# pixel highest. SAMPLE is the build's sample folder, SOURCE the source tree.
set -euo pipefail

make_sample=$1 sample=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "sample_font: $*" >&2
    exit 1
}

table=$sample/keldor.tbl
font=$source/sample/font.txt
# The font's block for あ, its first line first, as the cases below edit it.
block() {
    awk '$0 == "U+3042 あ" { n = 13 } n > 0 { print; n-- }' "$font"
}
rows() {
    block | sed 1d
}

# The font file on standard input refused with the message $2, in which
# FONT stands for the file's path.
refused() {
    local name=$1 status=0
    cat >"$scratch/font.txt"
    "$make_sample" "$table" "$scratch/image" "$scratch/font.txt" >"$scratch/out" 2>&1 || status=$?
    printf 'make_sample: %s\n' "${2//FONT/$scratch/font.txt}" >"$scratch/expected"
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
    head -c 4096 "$scratch/out" | cmp -s - "$scratch/expected" ||
        fail "$name: said '$(head -c 300 "$scratch/out")', not '$(cat "$scratch/expected")'"
    [ ! -e "$scratch/image" ] || fail "$name: an image was written"
}
first="FONT:1: not a glyph's first line, \"U+XXXX\" and its character"
row="not a row of the glyph, 12 of '.' and '#'"
block | sed '1s/.*/U+304a あ/' | refused "code point in lower case" "$first"
block | sed '1s/.*/U+304 あ/' | refused "code point of 3 digits" "$first"
block | sed '1s/.*/U+0003042 あ/' | refused "code point of 7 digits" "$first"
block | sed '1s/.*/U+110000 あ/' | refused "code point past Unicode" "$first"
block | sed '1s/.*/U+3042 い/' | refused "another character than the code point's" "$first"
block | sed '1s/.*/U+3042/' | refused "no character" "$first"
block | sed '1s/.*/U+3042 あい/' | refused "two characters" "$first"
block | sed '1s/.*/U+3042  あ/' | refused "two spaces" "$first"
printf '# a comment\n\n............\n' | refused "a row outside a block" "FONT:3: ${first#FONT:1: }"
block | sed '5s/.$//' | refused "a row too short" "FONT:5: $row"
block | sed '5s/$/./' | refused "a row too long" "FONT:5: $row"
block | sed '7s/#/X/' | refused "a row of another ink" "FONT:7: $row"
block | sed '13s/$/\r/' | refused "a row ending in CR" "FONT:13: $row"
block | sed '$d' | refused "eleven rows at the end" "FONT:13: $row"
{ block | sed '$d'; echo; } | refused "eleven rows, then a blank line" "FONT:13: $row"
{ block; rows | sed -n 1p; } | refused "thirteen rows" "FONT:14: more than 12 rows, or no blank line after the glyph"
{ block; echo; echo; block; } | refused "two glyphs for one character" "FONT:16: a second glyph for this character"
awk '$0 == "U+3042 あ" { n = 14 } n > 0 { n--; next } 1' "$font" |
    refused "no glyph for a character of the table" "the font has no glyph for U+3042"
status=0
"$make_sample" "$table" "$scratch/image" "$scratch/none" >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 1 ] && [ "$(head -c 300 "$scratch/out")" = "make_sample: cannot read $scratch/none" ] ||
    fail "a font that is not there: status $status, said '$(head -c 300 "$scratch/out")'"
# The font is named, never taken from anywhere by itself.
status=0
"$make_sample" "$table" "$scratch/image" >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 2 ] && [ "$(head -c 300 "$scratch/out")" = "usage: make_sample TABLE IMAGE FONT" ] &&
    [ ! -e "$scratch/image" ] || fail "no font named: status $status, said '$(head -c 300 "$scratch/out")'"
# One that opens but cannot be read: a folder.
mkdir "$scratch/folder"
status=0
"$make_sample" "$table" "$scratch/image" "$scratch/folder" >"$scratch/out" 2>&1 || status=$?
[ "$status" -eq 1 ] && [ "$(head -c 300 "$scratch/out")" = "make_sample: cannot read $scratch/folder" ] &&
    [ ! -e "$scratch/image" ] || fail "a font that cannot be read: status $status, said '$(head -c 300 "$scratch/out")'"

# The sample's font named as the operand: あ, at 0A in the sample's table,
# lies at 0x40000 + 24 * 0x0A, each row as two bytes.
"$make_sample" "$table" "$scratch/image" "$font" >"$scratch/out" 2>&1 || fail "the sample's font: $(head -c 300 "$scratch/out")"
[ ! -s "$scratch/out" ] || fail "the sample's font: said $(head -c 300 "$scratch/out")"
cmp -s "$scratch/image" "$sample/sample.smc" || fail "the sample's font named gives another image than the build's"
expected=$(rows | while read -r row; do
    bits=$(printf '%s' "$row" | tr '.#' '01')0000
    printf '%04x' "$((2#$bits))"
done)
actual=$(od -An -tx1 -v -j $((0x40000 + 24 * 0x0A)) -N 24 "$scratch/image" | tr -d ' \n')
[ "$actual" = "$expected" ] || fail "あ drawn as $actual, not $expected"
echo "sample_font: every malformed font refused, the sample's drawn"
