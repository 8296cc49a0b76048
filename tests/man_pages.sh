#!/usr/bin/env bash
# man_pages.sh MANDIR KELDORAX KELDOR_TBL SAMPLE README
#
# The manual pages as a reader sees them, rendered by mandoc, against what the
# programs print: keldorax(1)'s quoted error lines, its sample output and its
# first run (README's), keldor-tbl(1)'s synopsis (the usage) and its example
# table (built and dumped back), each command's page as its help names it,
# with its synopsis, and the pages that the pages refer to. SAMPLE is the
# build's sample folder.
set -euo pipefail

mandir=$1 keldorax=$2 tbl=$3 sample=$4 readme=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "man_pages: $*" >&2
    exit 1
}

# The page as text: wide enough that no line wraps, without overstrikes.
render() {
    mandoc -Tutf8 -Owidth=1000 "$mandir/$1" >"$scratch/rendered" || fail "mandoc cannot render $1"
    sed 's/.\x08//g' "$scratch/rendered"
}

# The lines of section $1 of the rendered page on standard input.
section() {
    awk -v name="$1" '$0 == name { inside = 1; next } inside && /^[A-Z][A-Z ]*$/ { exit } inside'
}

# The literal lines after the line that ends with $1, up to a blank line, unindented.
literal_after() {
    awk -v end="$1" 'index($0, end) && index($0, end) == length($0) - length(end) + 1 { inside = 1; next }
        inside && NF == 0 && seen { exit }
        inside && NF { seen = 1; sub(/^ +/, ""); print }'
}

# keldorax in a folder of its own, with what the folder holds set up by $1.
keldorax_line() {
    local dir=$scratch/run
    rm -rf "$dir" && mkdir "$dir"
    (cd "$dir" && eval "$1" && "$keldorax" IMAGE | tail -n 1) || true
}

man_keldorax=$(render keldorax.1)

# Every error line that EXIT STATUS quotes is one of keldorax's own (IMAGE
# standing for the path), and every one that it writes below is quoted.
quoted=$(section "EXIT STATUS" <<<"$man_keldorax" | grep -o '“[^“”]*”' | tr -d '“”' | sort) ||
    fail "keldorax(1) quotes no line"
messages=$(strings -a "$keldorax") || fail "strings cannot read keldorax"
while IFS= read -r line; do
    grep -qxF "${line//IMAGE/%s}" <<<"$messages" || fail "keldorax(1) quotes a line keldorax lacks: $line"
done <<<"$quoted"
# shellcheck disable=SC2016 # evaluated in the run's folder
written=$(
    {
        keldorax_line ':'
        keldorax_line ': > IMAGE'
        keldorax_line ': > IMAGE && cp "$sample/keldor.tbl" .'
        keldorax_line 'mkfifo IMAGE && cp "$sample/keldor.tbl" . && { : > IMAGE & }'
    } | sort
)
missing=$(comm -13 <(printf '%s\n' "$quoted") <(printf '%s\n' "$written"))
[ -z "$missing" ] || fail "keldorax(1) does not quote:"$'\n'"$missing"

# The plain text that it shows is the sample's.
shown=$(literal_after "the plain text begins:" <<<"$man_keldorax")
(cd "$sample" && "$keldorax" sample.smc) >"$scratch/sample.out" || fail "keldorax failed on the sample"
actual=$(iconv -f CP932 -t UTF-8 "$scratch/sample.out" | sed -n "1,$(wc -l <<<"$shown")p")
[ "$shown" = "$actual" ] || fail "keldorax(1) shows:"$'\n'"$shown"$'\n'"keldorax writes:"$'\n'"$actual"

# And so is the listing that it shows.
shown=$(literal_after "the listing begins:" <<<"$man_keldorax")
(cd "$sample" && "$keldorax" sample.smc -l) >"$scratch/listing.out" || fail "keldorax -l failed on the sample"
actual=$(iconv -f CP932 -t UTF-8 "$scratch/listing.out" | sed -n "1,$(wc -l <<<"$shown")p")
[ "$shown" = "$actual" ] || fail "keldorax(1) shows:"$'\n'"$shown"$'\n'"keldorax -l writes:"$'\n'"$actual"

# Its first run is README's.
first_man=$(literal_after "from a new folder:" <<<"$man_keldorax" | sed 's/^\$ //')
first_readme=$(awk '$0 == "<!-- first run -->" { inside = 1; next } inside && /^    / { sub(/^    /, ""); print; next }
    inside && NF { exit }' "$readme")
[ -n "$first_man" ] && [ "$first_man" = "$first_readme" ] ||
    fail "keldorax(1) and README differ on the first run:"$'\n'"$first_man"$'\n'"$first_readme"

man_tbl=$(render keldor-tbl.1)

# The synopsis reads as the usage does.
normal() {
    tr 'A-Z' 'a-z' | sed 's/^usage://; s/^ *//; s/  */ /g'
}
synopsis=$(section SYNOPSIS <<<"$man_tbl" | grep . | normal)
usage=$("$tbl" --help | sed '/^$/,$d' | normal)
[ "$synopsis" = "$usage" ] || fail "keldor-tbl(1) synopsis:"$'\n'"$synopsis"$'\n'"usage:"$'\n'"$usage"

# Each command's help names the page of its rules; a page of its own reads
# its synopsis as the command's usage. Every other page is some command's.
commands=$("$tbl" --help | sed '/^$/,$d' | normal | awk '$2 !~ /^-/ && $2 != "help" { print $2 }' | uniq)
[ "$(wc -l <<<"$commands")" -gt 1 ] || fail "keldor-tbl's usage names no commands"
named=
while IFS= read -r command; do
    help=$("$tbl" help "$command") || fail "keldor-tbl help $command failed"
    page=$(sed -n 's/^\(keldor-tbl[a-z-]*\)(1) has every rule\.$/\1/p' <<<"$help")
    [ -n "$page" ] || fail "keldor-tbl help $command names no page"
    [ -f "$mandir/$page.1" ] || fail "keldor-tbl help $command names $page(1), which $mandir lacks"
    named+="$page.1"$'\n'
    [ "$page" != keldor-tbl ] || continue
    # Rendered whole first: section leaves early, which would end a writer by SIGPIPE.
    rendered=$(render "$page.1")
    synopsis=$(section SYNOPSIS <<<"$rendered" | grep . | normal)
    usage=$(sed '/^$/,$d' <<<"$help" | normal)
    [ "$synopsis" = "$usage" ] || fail "$page(1) synopsis:"$'\n'"$synopsis"$'\n'"usage:"$'\n'"$usage"
done <<<"$commands"
for page in "$mandir"/keldor-tbl*.1; do
    grep -qxF "${page##*/}" <<<"$named" || fail "no command's help names ${page##*/}"
done
# The pages that each page refers to are all there.
for page in "$mandir"/*.1; do
    while read -r _ name section _; do
        [ -f "$mandir/$name.$section" ] || fail "${page##*/} refers to $name($section), which $mandir lacks"
    done < <(grep '^\.Xr keldor' "$page")
done

# The example table builds, and dumps back as its entries.
# (Reading to the end: a reader that leaves early ends the writer by SIGPIPE.)
section EXAMPLES <<<"$man_tbl" | awk 'done { next } /\$ cat orvane.txt$/ { inside = 1; next }
    inside && /\$ / { done = 1; next } inside { sub(/^ +/, ""); print }' >"$scratch/orvane.txt"
grep -q '^[0-9A-F][0-9A-F]=' "$scratch/orvane.txt" || fail "keldor-tbl(1) has no example table"
(cd "$scratch" && "$tbl" build orvane.txt) || fail "the example table of keldor-tbl(1) does not build"
dumped=$(cd "$scratch" && "$tbl" dump keldor.tbl)
[ "$dumped" = "$(grep -v '^#' "$scratch/orvane.txt")" ] ||
    fail "the example table dumps as:"$'\n'"$dumped"
# The scan that it shows is the sample's, from a folder of no table.
mkdir "$scratch/new"
(cd "$scratch/new" && cp "$sample/sample.smc" .. && "$tbl" scan ../sample.smc) >"$scratch/scan.out" ||
    fail "keldor-tbl scan failed on the sample"
shown=$(literal_after "the output begins:" <<<"$man_tbl")
actual=$(sed -n "1,$(wc -l <<<"$shown")p" "$scratch/scan.out")
[ "$shown" = "$actual" ] || fail "keldor-tbl(1) shows:"$'\n'"$shown"$'\n'"scan writes:"$'\n'"$actual"
shown=$(literal_after "and code 0A reads:" <<<"$man_tbl")
actual=$(grep -A2 '^# 0A:' "$scratch/scan.out")
[ "$shown" = "$actual" ] || fail "keldor-tbl(1) shows:"$'\n'"$shown"$'\n'"scan writes:"$'\n'"$actual"
echo "man_pages: ok"
