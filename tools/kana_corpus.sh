#!/bin/sh
# Remakes keldor-tbl guess's model of Japanese text, src/tbl/kana_model_data.cpp,
# and the texts that the tests hold out of it, tests/data/guess-heldout.txt
# (prose) and tests/data/guess-heldout-dialogue.txt (game dialogue):
#
#   tools/kana_corpus.sh GEN_KANA_MODEL [measure | apart DIR]
#
# GEN_KANA_MODEL is the built tools/gen_kana_model.cpp (the target
# gen_kana_model of a native build). Needs apt-get, dpkg, msgunfmt
# (gettext), mecab and mecab-ipadic-utf8, at generation time only: the build
# uses the committed source. With measure, it writes nothing and prints the
# bits a character of both held-out texts under each weighting of Weights.
# With apart, it writes into DIR the models and texts for measuring guess
# with one source of the model held out at a time (docs/guess-measured.md).
#
# The text, of the versions that the generated header names:
# - prose: Debian's manpages-ja and debian-reference-ja; the reference's
#   last 2,400 lines are held out;
# - games: the Japanese translations in widelands-data, freeciv-data,
#   minetest-data and hedgewars-data; held out are two of Widelands'
#   scenarios, Hedgewars' missions and the last lines of its messages, and
#   the last tenth of Freeciv's and of Minetest's own catalogue;
# - programs: the Japanese message catalogues of the packages in Programs;
# - held out of everything, tests/data/guess-heldout-simutrans.txt: the
#   Japanese help pages of simutrans-data.
set -eu
gen=$(realpath "$1")
mode=${2:-write}
[ "$mode" != apart ] || { mkdir -p "$3" && out=$(realpath "$3"); }
root=$(cd "$(dirname "$0")/.." && pwd)
Prose="manpages-ja debian-reference-ja"
Games="widelands-data freeciv-data minetest-data hedgewars-data"
Programs="adduser apt bash coreutils diffutils dpkg findutils gnupg-l10n grep libc-l10n make man-db sed tar wget"
# The shares of prose, games and programs in the model's mixture, chosen on
# the held-out dialogue (measure tries those of Weights) without giving up
# much of the prose: programs' messages add nothing to dialogue, a little
# to prose.
Weight="3 6 1"
Weights="1 0 0;7 3 0;5 5 0;4 5 1;3 7 0;3 6 1;2 8 0"
# A game whose text chose nothing: only the tests read it.
Unseen=simutrans-data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# shellcheck disable=SC2086 # lists of package names
apt-get download $Prose $Games $Programs $Unseen >/dev/null 2>&1
dpkg -x "$Unseen"_*.deb s
# Each kind apart: the programs bring Japanese manual pages of their own.
for package in $Prose; do dpkg -x "$package"_*.deb x; done
for package in $Games; do dpkg -x "$package"_*.deb games; done
for package in $Programs; do dpkg -x "$package"_*.deb programs; done
version() { dpkg-deb -f "$work"/"$1"_*.deb Version; }

# Manual pages: the text lines of the roff sources, without the requests
# and the font and character escapes.
find x/usr/share/man/ja -name '*.gz' | LC_ALL=C sort | while read -r page; do
    zcat "$page"
done | grep -v '^[.'"'"']' | sed -e 's/\\f[A-Z0-9]//g; s/\\f([A-Z][A-Z]//g; s/\\([a-z][a-z]//g; s/\\[-&e,\/]//g' >prose.txt
zcat x/usr/share/debian-reference/debian-reference.ja.txt.gz >ref.txt
total=$(wc -l <ref.txt)
head -n $((total - 2400)) ref.txt >>prose.txt
tail -n 2400 ref.txt >held.txt

# The translations of a message catalogue, a message a paragraph; the
# catalogue's own header left out.
mo_text() {
    msgunfmt --no-wrap "$1" 2>/dev/null | awk '
        function add(s) {
            sub(/^"/, "", s); sub(/"$/, "", s)
            gsub(/\\n/, "\n", s); gsub(/\\t/, " ", s); gsub(/\\"/, "\"", s)
            printf "%s", s
        }
        /^msgid / { header = $0 == "msgid \"\""; in_str = 0; next }
        /^msgstr/ { in_str = !header; if (in_str) add(substr($0, index($0, " ") + 1)); next }
        /^"/ { if (in_str) add($0); else header = 0; next }
        { if (in_str) printf "\n\n"; in_str = 0 }
        END { if (in_str) printf "\n" }'
}
# head_part FILE / tail_part FILE: all but the last tenth of its lines, and that tenth.
head_part() { head -n $(($(wc -l <"$1") * 9 / 10)) "$1"; }
tail_part() { tail -n +$(($(wc -l <"$1") * 9 / 10 + 1)) "$1"; }

# Games. Markup and format directives are not kana: they end a piece.
wl=games/usr/share/games/widelands/data/locale/ja/LC_MESSAGES
wl_held="scenario_atl01.wmf.mo scenario_emp04.wmf.mo"
fc=games/usr/share/locale/ja/LC_MESSAGES
hw=games/usr/share/games/hedgewars/Data/Locale
mo_text "$fc"/freeciv-core.mo >freeciv-core.txt
mo_text "$fc"/minetest.mo >minetest.txt
head -n -100 "$hw"/ja.txt >hedgewars-head.txt
# Each game's part of the model apart, so that any one can be held out.
for mo in $(cd "$wl" && LC_ALL=C ls); do
    case " $wl_held " in *" $mo "*) ;; *) mo_text "$wl/$mo" ;; esac
done | sed 's/<[^>]*>/ /g' >widelands.txt
{
    head_part freeciv-core.txt
    mo_text "$fc"/freeciv-nations.mo
    for doc in HOWTOPLAY README BUGS; do zcat games/usr/share/doc/freeciv-data/"$doc".ja.gz; done
} | sed 's/<[^>]*>/ /g' >freeciv.txt
{
    head_part minetest.txt
    find games/usr/share/games/minetest -name '*.ja.tr' | LC_ALL=C sort | xargs cat | grep -v '^#' | sed 's/^[^=]*=//'
} | sed 's/<[^>]*>/ /g' >minetest-model.txt
{
    sed -e '/^;/d; s/^[0-9:]*=//' hedgewars-head.txt
    cat "$hw"/tips_ja.xml
} | sed 's/<[^>]*>/ /g' >hedgewars.txt
cat widelands.txt freeciv.txt minetest-model.txt hedgewars.txt >games.txt
for mo in $wl_held; do mo_text "$wl/$mo"; done | sed 's/<[^>]*>/ /g' >widelands-held.txt
{
    sed -e 's/^[^=]*=//; s/"//g' "$hw"/missions_ja.txt
    tail -n 100 "$hw"/ja.txt | sed -e '/^;/d; s/^[0-9:]*=//'
} | sed 's/<[^>]*>/ /g' >hedgewars-held.txt
tail_part freeciv-core.txt | sed 's/<[^>]*>/ /g' >freeciv-held.txt
tail_part minetest.txt | sed 's/<[^>]*>/ /g' >minetest-held.txt
cat widelands-held.txt hedgewars-held.txt freeciv-held.txt minetest-held.txt >dialogue.txt

# Programs: every Japanese catalogue of the packages, in order of name.
for package in $Programs; do
    for mo in $(dpkg-deb -c "$package"_*.deb | sed -n 's|.*\./\(usr/share/locale/ja/LC_MESSAGES/.*\.mo\)$|\1|p' | LC_ALL=C sort); do
        mo_text "programs/$mo"
    done
done >programs.txt

# A token in kanji becomes its reading; the generator keeps kana as written.
tokens() { mecab -F'%m\t%f[7]\n' -U'%m\t\n' -E'EOS\n' "$1"; }
for text in prose games programs held dialogue; do tokens "$text".txt >"$text".tok; done

# Text that no choice of the model or of guess was made on: Simutrans' help
# pages, their markup and entities taken out. They are UTF-8 encoded twice
# (as if their bytes were Latin-1): iconv undoes the second.
simutrans_text() {
    for page in $(cd s/usr/share/games/simutrans/text/ja && LC_ALL=C ls); do
        cat s/usr/share/games/simutrans/text/ja/"$page"
        echo
    done | iconv -f UTF-8 -t ISO-8859-1 | sed -e 's/<[^>]*>/ /g; s/&[a-z]*;/ /g'
}
simutrans_text >simutrans.txt
tokens simutrans.txt >simutrans.tok

# sources WEIGHTS: the generator's weighted token files.
sources() {
    # shellcheck disable=SC2086 # the weights, as words
    set -- $1
    echo "$1 prose.tok $2 games.tok $3 programs.tok"
}
# With apart DIR: for each source of the model, DIR/without-SOURCE.cpp, the
# model made without it, and DIR/SOURCE.txt, its text held out; each game
# is a source, as are the prose and the programs' catalogues. And
# DIR/simutrans.txt, for the model as committed.
if [ "$mode" = apart ]; then
    # A game's text held out: its part of the model, then what the tests
    # hold out of it.
    for game in widelands freeciv minetest hedgewars; do
        model=$game.txt
        [ "$game" = minetest ] && model=minetest-model.txt
        tokens "$model" >"${model%.txt}".tok
        cat "$model" "$game"-held.txt >"$game"-all.txt
        tokens "$game"-all.txt >"$game"-all.tok
    done
    cp prose.tok prose-all.tok
    cp programs.tok programs-all.tok
    # shellcheck disable=SC2086 # the weights, as words
    set -- $Weight
    for held in widelands freeciv minetest-model hedgewars prose programs; do
        name=${held%-model}
        : >rest.tok
        for game in widelands freeciv minetest-model hedgewars; do
            [ "$game" = "$held" ] || cat "$game".tok >>rest.tok
        done
        prose=$1 programs=$3
        [ "$held" = prose ] && prose=0
        [ "$held" = programs ] && programs=0
        "$gen" model "$out/without-$name.cpp" "the sources of the committed model less $name" \
            "$prose" prose.tok "$2" rest.tok "$programs" programs.tok
        "$gen" held "$name"-all.tok "$out/$name.txt" "$name, the model's text of it and what the tests hold out" 40000
    done
    "$gen" held simutrans.tok "$out/simutrans.txt" simutrans 40000
    exit 0
fi
if [ "$mode" = measure ]; then
    "$gen" held held.tok held-prose.txt prose 24000 2>/dev/null
    "$gen" held dialogue.tok held-dialogue.txt dialogue 32000 2>/dev/null
    echo "$Weights" | tr ';' '\n' | while read -r weights; do
        # shellcheck disable=SC2046 # the weighted files, as words
        prose_bits=$("$gen" measure held-prose.txt $(sources "$weights") 2>/dev/null)
        # shellcheck disable=SC2046
        dialogue_bits=$("$gen" measure held-dialogue.txt $(sources "$weights") 2>/dev/null)
        echo "weights $weights: prose ${prose_bits#*: }, dialogue ${dialogue_bits#*: }"
    done
    exit 0
fi

licence_of() {
    case $1 in
    manpages-ja) echo "the licences of the original manual pages, DFSG-free, as its copyright file says" ;;
    debian-reference-ja | widelands-data | freeciv-data | adduser | apt | dpkg | man-db) echo GPL-2+ ;;
    hedgewars-data) echo GPL-2 ;;
    simutrans-data) echo Artistic-1.0 ;;
    minetest-data | libc-l10n) echo LGPL-2.1+ ;;
    *) echo GPL-3+ ;;
    esac
}
# named PACKAGE...: each with its version and licence.
named() {
    for package in "$@"; do printf '%s %s (%s), ' "$package" "$(version "$package")" "$(licence_of "$package")"; done
}
# shellcheck disable=SC2086,SC2046 # lists of names, the weighted files as words
set -- $Weight
# shellcheck disable=SC2086,SC2046
"$gen" model "$root/src/tbl/kana_model_data.cpp" \
    "prose, weight $1: $(named $Prose)less the reference's last 2,400 lines; games, weight $2: the Japanese translations in $(named $Games)less what tools/kana_corpus.sh holds out; programs, weight $3: the Japanese message catalogues of $(named $Programs | sed 's/, $//')" \
    $(sources "$Weight")
"$gen" held held.tok "$root/tests/data/guess-heldout.txt" \
    "the last 2,400 lines of debian-reference-ja $(version debian-reference-ja) (GPL-2+, by Osamu Aoki)" 24000
# shellcheck disable=SC2086
"$gen" held dialogue.tok "$root/tests/data/guess-heldout-dialogue.txt" \
    "game text of $(named $Games | sed 's/, $//'): Widelands' scenarios atl01 and emp04, Hedgewars' missions and last 100 message lines, the last tenth of Freeciv's and Minetest's catalogues" 32000
"$gen" held simutrans.tok "$root/tests/data/guess-heldout-simutrans.txt" \
    "the Japanese help pages of $(named $Unseen | sed 's/, $//'), which no constant of the model or of guess was chosen on" 64000
