#!/usr/bin/env bash
# man_renderers.sh MANDIR
#
# The manual pages as Debian's man shows them (groff, the page through
# preconv) and as mandoc shows them: the same words in the same order, the
# text of every list, table and display included. Left out is what each
# renderer sets by itself: the header and footer lines, which name the
# system, the dash after the name in NAME, and where lines break (groff
# hyphenates, and each breaks after a hyphen of its own accord). Status 77,
# a skip, where groff or mandoc is missing.
set -euo pipefail

mandir=$1
for program in groff mandoc; do
    if ! command -v "$program" >/dev/null; then
        echo "man_renderers: $program not found: the pages are not compared under groff and mandoc"
        exit 77
    fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "man_renderers: $*" >&2
    exit 1
}

# The words of a rendered page on standard input, one a line: overstrikes
# undone, the first and last lines with text dropped, NAME's dash made one,
# a line broken inside a word joined again, a space that may not break
# (mandoc writes U+00A0) as any other.
words() {
    sed 's/.\x08//g' |
        awk 'NF { lines[++n] = $0 } END { for (i = 2; i < n; ++i) print lines[i] }' |
        sed '/^NAME$/,/^[A-Z]/s/ [–—] / - /' |
        perl -CSD -0777 -pe 's/\x{A0}/ /g; s/\x{2010}\n[ \t]*//g; s/(\S-)\n[ \t]*/$1/g' |
        tr -s ' \t\n' '\n\n\n'
}

for page in "$mandir"/*.1; do
    name=$(basename "$page")
    # As wide as mandoc allows, so that few lines break at all.
    mandoc -Tutf8 -Owidth=1000 "$page" >"$scratch/mandoc" || fail "mandoc cannot render $name"
    groff -k -mandoc -Tutf8 -rLL=1000n "$page" >"$scratch/groff" 2>"$scratch/groff.err" ||
        fail "groff cannot render $name"
    [ ! -s "$scratch/groff.err" ] || fail "groff warns of $name:"$'\n'"$(cat "$scratch/groff.err")"
    words <"$scratch/mandoc" >"$scratch/mandoc.words"
    words <"$scratch/groff" >"$scratch/groff.words"
    [ "$(wc -l <"$scratch/mandoc.words")" -gt 100 ] || fail "mandoc renders $name as next to nothing"
    if ! diff "$scratch/mandoc.words" "$scratch/groff.words" >"$scratch/diff"; then
        fail "$name reads otherwise under groff (>) than under mandoc (<), word by word:"$'\n'"$(head -40 "$scratch/diff")"
    fi
done
echo "man_renderers: ok"
