#!/usr/bin/env bash
# shown_runs.sh DOC BUILD SAMPLE SOURCE
#
# The sessions that DOC shows, its indented blocks that begin with a
# "$ COMMAND" line, run again one after another in one shell, as a reader
# would type them, in a folder that holds the sample's image, text tables
# and font; what each command prints, standard error included, must be what
# DOC shows below it. BUILD holds the programs; SAMPLE is the build's sample
# folder; SOURCE the source tree.
set -euo pipefail

doc=$1 build=$2 sample=$3 source=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "shown_runs: $*" >&2
    exit 1
}

# The shown sessions, unindented; blank lines kept where the block goes on.
awk '/^    \$ / { inside = 1 }
    inside && /^    / { for (; blanks > 0; blanks--) print ""; sub(/^    /, ""); print; next }
    inside && /^$/ { blanks++; next }
    { inside = 0; blanks = 0 }' "$doc" >"$scratch/shown"
grep -q '^\$ ' "$scratch/shown" || fail "$doc shows no session"

# A script that prints each command as shown and runs it. A here-document's
# lines, up to its end word, belong to its command.
shown_command() {
    printf 'printf "%%s\\n" %q\n' "\$ $1"
    [ $# -eq 1 ] || printf 'printf "%%s\\n" %q\n' "${@:2}"
    printf '{ %s\n' "$1"
    [ $# -eq 1 ] || printf '%s\n' "${@:2}"
    printf '} 2>&1\n'
}
{
    echo 'set -u'
    lines=() heredoc=
    while IFS= read -r line; do
        if [ -n "$heredoc" ]; then
            lines+=("$line")
            [ "$line" = "$heredoc" ] || continue
            heredoc=
        elif [[ $line == '$ '* ]]; then
            lines=("${line#\$ }")
            if [[ $line =~ \<\<\'([A-Z]+)\'$ ]]; then
                heredoc=${BASH_REMATCH[1]}
                continue
            fi
        else
            continue
        fi
        shown_command "${lines[@]}"
    done <"$scratch/shown"
} >"$scratch/session.sh"

mkdir "$scratch/run"
cp "$sample/sample.smc" "$source/sample/sample-table.txt" "$source/sample/gojuon-table.txt" "$source/sample/font.txt" \
    "$scratch/run/"
# No file that the session writes, its output included, may pass 16 MiB.
(ulimit -f 16384 && cd "$scratch/run" && PATH=$build:$PATH bash "$scratch/session.sh") >"$scratch/actual" 2>&1 ||
    true
diff -u "$scratch/shown" "$scratch/actual" >&2 || fail "$doc shows other output than its commands print"
echo "shown_runs: $(grep -c '^\$ ' "$scratch/shown") commands of $doc print what it shows"
