#!/bin/sh
# Remakes keldor-tbl guess's model of Japanese text, src/tbl/kana_model_data.cpp,
# and the text that the tests hold out of it, tests/data/guess-heldout.txt:
#
#   tools/kana_corpus.sh GEN_KANA_MODEL
#
# GEN_KANA_MODEL is the built tools/gen_kana_model.cpp (the target
# gen_kana_model of a native build). Needs apt-get, mecab and
# mecab-ipadic-utf8, at generation time only: the build uses the committed
# source. The text is Debian's manpages-ja and debian-reference-ja, of the
# versions that the generated header names; the last 2,400 lines of the
# reference are held out for the tests and never counted in the model.
set -eu
gen=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download manpages-ja debian-reference-ja >/dev/null 2>&1
for deb in *.deb; do dpkg -x "$deb" x; done
version() { dpkg-deb -f "$work"/"$1"_*.deb Version; }

# Manual pages: the text lines of the roff sources, without the requests
# and the font and character escapes.
find x/usr/share/man/ja -name '*.gz' | LC_ALL=C sort | while read -r page; do
    zcat "$page"
done | grep -v '^[.'"'"']' | sed -e 's/\\f[A-Z0-9]//g; s/\\f([A-Z][A-Z]//g; s/\\([a-z][a-z]//g; s/\\[-&e,\/]//g' >man.txt
zcat x/usr/share/debian-reference/debian-reference.ja.txt.gz >ref.txt
total=$(wc -l <ref.txt)
head -n $((total - 2400)) ref.txt >>man.txt
tail -n 2400 ref.txt >held.txt

# A token in kanji becomes its reading; the generator keeps kana as written.
tokens() { mecab -F'%m\t%f[7]\n' -U'%m\t\n' -E'EOS\n' "$1"; }
tokens man.txt >train.tok
tokens held.txt >held.tok
"$gen" model "$root/src/tbl/kana_model_data.cpp" \
    "manpages-ja $(version manpages-ja) (the licences of the original manual pages, DFSG-free, as its copyright file says) and debian-reference-ja $(version debian-reference-ja) (GPL-2+) less its last 2,400 lines" \
    1 train.tok
"$gen" held held.tok "$root/tests/data/guess-heldout.txt" \
    "the last 2,400 lines of debian-reference-ja $(version debian-reference-ja) (GPL-2+, by Osamu Aoki)" 24000
