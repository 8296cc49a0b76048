#!/usr/bin/env bash
# check_packages.sh CHECK PACKAGES VERSION SAMPLE REFERENCE SOURCE BUILD WINE_RUN OBJDUMP
#
# Checks the packages in the folder PACKAGES as a user would meet them:
#   deb          extracted with dpkg-deb -x: its files, and README's first run from them
#   deb-info     the fields of dpkg-deb --info, whole; Depends as dpkg-shlibdeps computes
#                it, and installable (apt-get install -s)
#   lintian      no error, warning or note but the missing licence and the placeholder address
#   tgz          extracted: the same files as the .deb, static programs, README's first run
#   zip          extracted: its files, CR LF in its read-me, programs stripped and needing
#                only Windows' own DLLs, the read-me's first run under Wine (WINE_RUN)
#   build-paths  no path of the build (SOURCE, the clone, or BUILD) in any program
#   gz-stamps    no time stamp in any .gz, so that a rebuild gives the same bytes
#   man-pages    the packaged manual pages lint clean
# SAMPLE is the build's sample folder (sample.smc, and the keldor.tbl that
# REFERENCE, the build's own keldorax, reads for the expected output).
# OBJDUMP is mingw-w64's, for the Windows programs.
set -euo pipefail

check=$1 packages=$2 version=$3 sample=$4 reference=$5 source=$6 build=$7 wine_run=$8 objdump=$9
deb=$packages/keldorax_${version}_amd64.deb
tgz=$packages/keldorax-$version-Linux.tar.gz
zip=$packages/keldorax-$version-win64.zip

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "check_packages: $check: $*" >&2
    exit 1
}

# The files under a folder, one relative path a line, sorted.
files_under() {
    (cd "$1" && find . -type f | sort)
}

# The indented block of the document on standard input that follows the
# line $1, unindented, with any CR of CR LF line ends dropped. awk reads to
# the end: leaving early would end tr by SIGPIPE, which pipefail reports.
block_after() {
    tr -d '\r' | awk -v mark="$1" 'done { next }
        $0 == mark { inside = 1; next }
        inside && /^    / { sub(/^    /, ""); print; next }
        inside && NF { done = 1 }'
}

# What keldorax writes for the sample, as README's viewing command shows it.
expected_view() {
    (cd "$sample" && "$reference" sample.smc) >"$scratch/reference" || fail "the reference run failed"
    iconv -f CP932 -t UTF-8 "$scratch/reference" || fail "iconv of the reference failed"
}

# README's first run after installing, from the files under the prefix $1
# (/usr of an installed .deb): its commands, with /usr/ read as $1/.
first_run() {
    local commands
    commands=$(block_after "<!-- first run -->" <"$source/README.md")
    [ -n "$commands" ] || fail "README has no first run"
    commands=${commands//\/usr\//$1/}
    PATH=$1/bin:$PATH bash -euo pipefail -c "$commands" >"$scratch/actual" || fail "the first run failed"
    expected_view >"$scratch/expected"
    cmp "$scratch/expected" "$scratch/actual" || fail "the first run wrote other output"
}

# True when an ELF file still has its symbol table.
has_symbols() {
    local sections
    sections=$(readelf -S --wide "$1") || fail "readelf cannot read $1"
    grep -q '\.symtab' <<<"$sections"
}

# The field lines that dpkg-deb --info shows, without their indent.
fields() {
    dpkg-deb --info "$deb" | sed -n 's/^ \([A-Z][A-Za-z-]*: \)/\1/p'
}

case $check in
deb)
    [ -f "$deb" ] || fail "no $deb"
    dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
    root=$scratch/root/usr
    for f in bin/keldorax bin/keldor-tbl share/man/man1/keldorax.1.gz share/man/man1/keldor-tbl.1.gz \
        share/doc/keldorax/README.md share/doc/keldorax/changelog.gz \
        share/doc/keldorax/examples/sample-table.txt share/doc/keldorax/examples/sample.smc.gz; do
        [ -f "$root/$f" ] || fail "no /usr/$f"
    done
    for bin in keldorax keldor-tbl; do
        ! has_symbols "$root/bin/$bin" || fail "$bin is not stripped"
    done
    # A new version in project() wants its entry in the changelog.
    changelog=$(gzip -dc "$root/share/doc/keldorax/changelog.gz") || fail "changelog.gz is not gzip"
    [ "${changelog%%$'\n'*}" = "keldorax ($version) unstable; urgency=medium" ] ||
        fail "the changelog does not begin with version $version"
    first_run "$root"
    ;;
deb-info)
    info=$(fields) || fail "dpkg-deb --info failed"
    for field in "Package: keldorax" "Version: $version" "Architecture: amd64" "Section: utils" \
        "Priority: optional" "Description: messages of the Orvane ROM image as Shift-JIS text"; do
        grep -qxF -- "$field" <<<"$info" || fail "no '$field' in: $info"
    done
    for field in Maintainer Installed-Size; do
        grep -q "^$field: ." <<<"$info" || fail "no $field in: $info"
    done
    # What the programs need, as Debian's own tool reads it from them.
    dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
    mkdir "$scratch/root/debian"
    printf 'Source: keldorax\n\nPackage: keldorax\nArchitecture: any\n' >"$scratch/root/debian/control"
    computed=$(cd "$scratch/root" && dpkg-shlibdeps -O usr/bin/keldorax usr/bin/keldor-tbl 2>/dev/null) ||
        fail "dpkg-shlibdeps failed"
    computed=${computed#shlibs:Depends=}
    [ "$(grep '^Depends: ' <<<"$info")" = "Depends: $computed" ] ||
        fail "Depends is not what dpkg-shlibdeps computes ($computed): $info"
    apt-get install -s "$deb" >"$scratch/apt" 2>&1 || fail "apt-get cannot install it: $(cat "$scratch/apt")"
    ;;
lintian)
    # Until the project has a licence and an address of its own.
    lintian --fail-on error,warning,info --display-info \
        --suppress-tags no-copyright-file,bogus-mail-host,bogus-mail-host-in-debian-changelog "$deb" ||
        fail "lintian found the above"
    ;;
tgz)
    [ -f "$tgz" ] || fail "no $tgz"
    tar -xzf "$tgz" -C "$scratch" || fail "tar failed"
    top=$scratch/keldorax-$version-Linux
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    [ "$(files_under "$top")" = "$(files_under "$scratch/deb/usr")" ] ||
        fail "the tarball holds other files than the .deb"
    for bin in keldorax keldor-tbl; do
        kind=$(file -b "$top/bin/$bin") || fail "file cannot read $bin"
        grep -q 'statically linked' <<<"$kind" || fail "$bin is not static: $kind"
        ! has_symbols "$top/bin/$bin" || fail "$bin is not stripped"
    done
    first_run "$top"
    ;;
zip)
    [ -f "$zip" ] || fail "no $zip"
    unzip -q "$zip" -d "$scratch" || fail "unzip failed"
    top=$scratch/keldorax-$version-win64
    expected=$(printf './%s\n' README.md README-Windows.txt keldor-tbl.1.html keldor-tbl.exe keldorax.1.html \
        keldorax.exe sample-table.txt sample.smc | sort)
    [ "$(files_under "$top")" = "$expected" ] || fail "the zip holds: $(files_under "$top")"
    ! grep -q $'[^\r]$' "$top/README-Windows.txt" || fail "README-Windows.txt has lines without CR LF"
    for exe in keldorax.exe keldor-tbl.exe; do
        symbols=$("$objdump" -t "$top/$exe") || fail "objdump cannot read $exe"
        grep -qx 'no symbols' <<<"$symbols" || fail "$exe is not stripped"
    done
    sh "$source/tests/system_dlls_only.sh" "$objdump" "$top/keldorax.exe" "$top/keldor-tbl.exe" ||
        fail "the zip's programs need DLLs beyond Windows' own"
    # The read-me's commands but chcp, which Wine has no console for.
    commands=$(block_after "folder and type:" <"$top/README-Windows.txt" | grep -v '^chcp ')
    [ "$(wc -l <<<"$commands")" -eq 2 ] || fail "README-Windows.txt's first run is: $commands"
    while read -r program args; do
        # shellcheck disable=SC2086 # the arguments are words
        (cd "$top" && "$wine_run" "$program" $args </dev/null) >>"$scratch/actual" ||
            fail "$program under Wine failed"
    done <<<"$commands"
    (cd "$sample" && "$reference" sample.smc) | sed 's/$/\r/' >"$scratch/expected"
    cmp "$scratch/expected" "$scratch/actual" || fail "keldorax.exe wrote other output"
    ;;
build-paths)
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    tar -xzf "$tgz" -C "$scratch" || fail "tar failed"
    unzip -q "$zip" -d "$scratch" || fail "unzip failed"
    bins=("$scratch"/deb/usr/bin/* "$scratch"/keldorax-"$version"-Linux/bin/* "$scratch"/keldorax-"$version"-win64/*.exe)
    [ ${#bins[@]} -eq 6 ] || fail "expected six programs, found: ${bins[*]}"
    for bin in "${bins[@]}"; do
        text=$(strings -a "$bin") || fail "strings cannot read $bin"
        for path in "$source" "$build"; do
            ! grep -qF "$path" <<<"$text" || fail "$bin holds the path $path"
        done
    done
    ;;
gz-stamps)
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    tar -xzf "$tgz" -C "$scratch" || fail "tar failed"
    count=0
    while IFS= read -r -d '' gz; do
        stamp=$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' \n') || fail "od cannot read $gz"
        [ "$stamp" = 00000000 ] || fail "${gz#"$scratch"/} has the time stamp $stamp"
        count=$((count + 1))
    done < <(find "$scratch" -name '*.gz' -print0)
    [ "$count" -eq 8 ] || fail "expected eight .gz files, found $count"
    ;;
man-pages)
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    for page in "$scratch"/deb/usr/share/man/man1/*.1.gz; do
        mandoc -Tlint -Wwarning "$page" || fail "mandoc finds fault with ${page##*/}"
    done
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "check_packages: $check: ok"
