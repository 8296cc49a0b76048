#!/bin/sh
# gen_glyph_refs.sh GEN_GLYPH_REFS OUT.cpp
#
# Writes the font reader's reference glyphs from the installed packages
# unifont and xfonts-efont-unicode, with pcf2bdf (package pcf2bdf) to read
# efont's PCF files. Status 77, and a line that says what is missing, where
# any of them is not installed.
set -eu
gen=$1 out=$2
unifont=/usr/share/unifont
efont=/usr/share/fonts/X11/misc
for f in "$unifont/unifont_jp.hex" "$unifont/unifont.hex" "$efont/f16.pcf.gz" "$efont/f14.pcf.gz" "$efont/f12.pcf.gz" \
    "$efont/f10.pcf.gz"; do
    if [ ! -r "$f" ]; then
        echo "gen_glyph_refs.sh: $f is missing (packages unifont and xfonts-efont-unicode)" >&2
        exit 77
    fi
done
if ! command -v pcf2bdf >/dev/null; then
    echo "gen_glyph_refs.sh: pcf2bdf is missing (package pcf2bdf)" >&2
    exit 77
fi
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 14 12 10; do
    gzip -dc "$efont/f$size.pcf.gz" >"$work/f$size.pcf"
    pcf2bdf -o "$work/f$size.bdf" "$work/f$size.pcf"
done
"$gen" "$out" "$(version unifont)" "$(version xfonts-efont-unicode)" "$unifont/unifont_jp.hex" \
    "$unifont/unifont.hex" "$work/f16.bdf" "$work/f14.bdf" "$work/f12.bdf" "$work/f10.bdf"
