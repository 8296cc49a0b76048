#!/usr/bin/env bash
# check_packages.sh CHECK PACKAGES VERSION SAMPLE REFERENCE SOURCE BUILD WINE_RUN OBJDUMP
#
# Checks the packages in the folder PACKAGES as a user would meet them:
#   deb          extracted with dpkg-deb -x: its files, the programs' modes and owners,
#                and README's first run from them, with the package's own programs
#   deb-info     the fields of dpkg-deb --info, whole; Depends as dpkg-shlibdeps computes
#                it, and installable (apt-get install -s)
#   lintian      no error, warning or note but the missing licence and the placeholder address
#   tgz          extracted: the same files as the .deb, the programs' modes, static
#                programs, README's first run
#   zip          extracted: its files, CR LF on every line of its read-me, programs stripped
#                and needing only Windows' own DLLs, every command of the read-me under
#                Wine (WINE_RUN), each output compared
#   build-paths  no path of the build (SOURCE, the clone, or BUILD) in any program
#   gz-stamps    no time stamp in any .gz, so that a rebuild gives the same bytes
#   man-pages    the packaged manual pages lint clean, and read as the packaged programs
#                behave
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

# The manual pages of the source, one file name a line, sorted: every one is
# packaged, and no other.
pages=$(cd "$source/man" && printf '%s\n' *.1 | sort)
[ "$(wc -l <<<"$pages")" -gt 1 ] || fail "no manual pages in $source/man"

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
    local program found
    for program in keldorax keldor-tbl; do
        found=$(PATH=$1/bin:$PATH && command -v "$program") || fail "$program is not on the first run's PATH"
        [ "$found" = "$1/bin/$program" ] || fail "the first run would run $found, not the package's"
    done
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

# The programs' entries in the listing on standard input (dpkg-deb --contents,
# tar -tv): mode 0755, owned by $1 (owner/group); the names end in /bin/NAME.
program_modes() {
    local listing entry
    listing=$(cat)
    for bin in keldorax keldor-tbl; do
        entry=$(awk -v end="/bin/$bin" 'substr($NF, length($NF) - length(end) + 1) == end' <<<"$listing")
        [ -n "$entry" ] || fail "no bin/$bin in: $listing"
        read -r mode owner _ <<<"$entry"
        [ "$mode" = -rwxr-xr-x ] || fail "bin/$bin has the mode $mode"
        [ "$owner" = "$1" ] || fail "bin/$bin belongs to $owner, not $1"
    done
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
    for f in bin/keldorax bin/keldor-tbl share/doc/keldorax/README.md share/doc/keldorax/changelog.gz \
        share/doc/keldorax/examples/sample-table.txt share/doc/keldorax/examples/sample.smc.gz \
        share/doc/keldorax/docs/view.png share/doc/keldorax/docs/sample-font.png; do
        [ -f "$root/$f" ] || fail "no /usr/$f"
    done
    packaged=$(cd "$root/share/man/man1" && printf '%s\n' * | sort)
    [ "$packaged" = "$(sed 's/$/.gz/' <<<"$pages")" ] || fail "the manual pages packaged are: $packaged"
    for bin in keldorax keldor-tbl; do
        ! has_symbols "$root/bin/$bin" || fail "$bin is not stripped"
    done
    dpkg-deb --contents "$deb" >"$scratch/contents" || fail "dpkg-deb --contents failed"
    program_modes root/root <"$scratch/contents"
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
    # CMake 3.25's archives hold the builder's owner: root's in a package build as root.
    tar -tvzf "$tgz" >"$scratch/contents" || fail "tar -tv failed"
    program_modes "$(id -un)/$(id -gn)" <"$scratch/contents"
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
    expected=$({
        printf './%s\n' README.md README-Windows.txt keldor-tbl.exe keldorax.exe sample-table.txt sample.smc \
            docs/sample-font.png docs/view.png
        sed 's|^|./|; s/$/.html/' <<<"$pages"
    } | sort)
    [ "$(files_under "$top")" = "$expected" ] || fail "the zip holds: $(files_under "$top")"
    lines=$(wc -l <"$top/README-Windows.txt") && crlf=$(grep -c $'\r$' "$top/README-Windows.txt") ||
        fail "cannot read README-Windows.txt"
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "README-Windows.txt has lines without CR LF"
    for exe in keldorax.exe keldor-tbl.exe; do
        symbols=$("$objdump" -t "$top/$exe") || fail "objdump cannot read $exe"
        grep -qx 'no symbols' <<<"$symbols" || fail "$exe is not stripped"
    done
    sh "$source/tests/system_dlls_only.sh" "$objdump" "$top/keldorax.exe" "$top/keldor-tbl.exe" ||
        fail "the zip's programs need DLLs beyond Windows' own"
    # Every command of the read-me, as its command prompt reads it (cmd /c),
    # but chcp: Wine has no console whose code page it could set.
    commands=$(tr -d '\r' <"$top/README-Windows.txt" | sed -n 's/^    //p' | grep -v '^chcp ')
    [ "$(wc -l <<<"$commands")" -eq 3 ] || fail "README-Windows.txt's commands are: $commands"
    while IFS= read -r command; do
        (cd "$top" && "$wine_run" cmd /c "$command" </dev/null) >>"$scratch/actual" ||
            fail "$command under Wine failed"
    done <<<"$commands"
    # The build writes nothing, keldorax.exe its text once to the console
    # and once to messages.txt.
    (cd "$sample" && "$reference" sample.smc) | sed 's/$/\r/' >"$scratch/expected"
    cmp "$scratch/expected" "$scratch/actual" || fail "the read-me's commands wrote other output"
    cmp "$scratch/expected" "$top/messages.txt" || fail "messages.txt is not keldorax's text"
    cmp "$sample/keldor.tbl" "$top/keldor.tbl" || fail "keldor-tbl.exe built another table"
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
    # In each package: the pages, the changelog and the sample image.
    expected=$((2 * ($(wc -l <<<"$pages") + 2)))
    [ "$count" -eq "$expected" ] || fail "expected $expected .gz files, found $count"
    ;;
man-pages)
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    mkdir "$scratch/man"
    for page in "$scratch"/deb/usr/share/man/man1/*.1.gz; do
        mandoc -Tlint -Wwarning "$page" || fail "mandoc finds fault with ${page##*/}"
        name=${page##*/}
        gzip -dc "$page" >"$scratch/man/${name%.gz}" || fail "$name is not gzip"
    done
    # As rendered, against the packaged programs and README.
    bin=$scratch/deb/usr/bin
    bash "$source/tests/man_pages.sh" "$scratch/man" "$bin/keldorax" "$bin/keldor-tbl" "$sample" \
        "$scratch/deb/usr/share/doc/keldorax/README.md" || fail "the packaged pages differ from the packaged programs"
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "check_packages: $check: ok"
