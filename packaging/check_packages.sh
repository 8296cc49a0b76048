#!/usr/bin/env bash
# check_packages.sh CHECK PACKAGES VERSION SAMPLE REFERENCE SOURCE BUILD [WINE_RUN]
#
# Checks the packages in the folder PACKAGES as a user would meet them:
#   deb          extracted with dpkg-deb -x, both programs run on the sample
#   deb-info     the fields of dpkg-deb --info
#   tgz          extracted, the same files as the .deb, both programs run
#   zip          extracted, both .exe files run under Wine (WINE_RUN)
#   build-paths  no path of the build (SOURCE, the clone, or BUILD) in any binary
# SAMPLE is the build's sample folder (sample.smc, and the keldor.tbl that
# REFERENCE, the build's own keldorax, reads for the expected output).
set -euo pipefail

check=$1 packages=$2 version=$3 sample=$4 reference=$5 source=$6 build=$7 wine_run=${8:-}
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

# Runs the packaged programs on the sample in a folder of their own: the
# table built from the packaged sample text table, the image from the build.
# $1: keldor-tbl, $2: keldorax, $3: the sample text table, $4: "crlf" when
# the programs are Windows ones; a launcher comes in $launcher.
run_sample() {
    local run=$scratch/run expected actual
    rm -rf "$run" && mkdir "$run" && cp "$sample/sample.smc" "$run/"
    (cd "$run" && ${launcher:-} "$1" build -o keldor.tbl "$3") || fail "keldor-tbl build failed"
    cmp -s "$run/keldor.tbl" "$sample/keldor.tbl" || fail "keldor-tbl built another table"
    (cd "$run" && ${launcher:-} "$2" sample.smc >"$scratch/actual") || fail "keldorax failed"
    (cd "$sample" && "$reference" sample.smc >"$scratch/expected") || fail "the reference run failed"
    if [ "${4:-}" = crlf ]; then
        sed 's/$/\r/' "$scratch/expected" >"$scratch/expected.crlf"
        mv "$scratch/expected.crlf" "$scratch/expected"
    fi
    cmp "$scratch/expected" "$scratch/actual" || fail "keldorax wrote other output"
}

# True when an ELF file still has its symbol table.
has_symbols() {
    local sections
    sections=$(readelf -S --wide "$1") || fail "readelf cannot read $1"
    grep -q '\.symtab' <<<"$sections"
}

case $check in
deb)
    [ -f "$deb" ] || fail "no $deb"
    dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
    root=$scratch/root/usr
    for f in bin/keldorax bin/keldor-tbl share/man/man1/keldorax.1.gz share/man/man1/keldor-tbl.1.gz \
        share/doc/keldorax/README.md share/doc/keldorax/sample-table.txt share/doc/keldorax/changelog.gz; do
        [ -f "$root/$f" ] || fail "no /usr/$f"
    done
    for bin in keldorax keldor-tbl; do
        ! has_symbols "$root/bin/$bin" || fail "$bin is not stripped"
    done
    for page in keldorax keldor-tbl; do
        gzip -t "$root/share/man/man1/$page.1.gz" || fail "$page.1.gz is not gzip"
    done
    # A new version in project() wants its entry in the changelog.
    changelog=$(gzip -dc "$root/share/doc/keldorax/changelog.gz") || fail "changelog.gz is not gzip"
    [ "${changelog%%$'\n'*}" = "keldorax ($version) unstable; urgency=medium" ] ||
        fail "the changelog does not begin with version $version"
    run_sample "$root/bin/keldor-tbl" "$root/bin/keldorax" "$root/share/doc/keldorax/sample-table.txt"
    ;;
deb-info)
    info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info failed"
    for field in "Package: keldorax" "Version: $version" "Architecture: amd64" "Section: utils" \
        "Priority: optional" "Maintainer: " "Installed-Size: " \
        "Description: messages of the Orvane ROM image as Shift-JIS text" " keldorax reads the ROM image"; do
        grep -qF -- "$field" <<<"$info" || fail "no '$field' in: $info"
    done
    depends=$(grep '^ *Depends: ' <<<"$info") || fail "no Depends: in: $info"
    for lib in libc6 libstdc++6; do
        grep -q "$lib" <<<"$depends" || fail "Depends: lacks $lib: $depends"
    done
    ;;
tgz)
    [ -f "$tgz" ] || fail "no $tgz"
    tar -xzf "$tgz" -C "$scratch" || fail "tar failed"
    top=$scratch/keldorax-$version-Linux
    dpkg-deb -x "$deb" "$scratch/deb" || fail "dpkg-deb -x failed"
    [ "$(files_under "$top")" = "$(files_under "$scratch/deb/usr")" ] ||
        fail "the tarball holds other files than the .deb"
    run_sample "$top/bin/keldor-tbl" "$top/bin/keldorax" "$top/share/doc/keldorax/sample-table.txt"
    ;;
zip)
    [ -f "$zip" ] || fail "no $zip"
    unzip -q "$zip" -d "$scratch" || fail "unzip failed"
    top=$scratch/keldorax-$version-win64
    expected=$(printf './%s\n' README.md keldor-tbl.1.html keldor-tbl.exe keldorax.1.html keldorax.exe \
        sample-table.txt | sort)
    [ "$(files_under "$top")" = "$expected" ] || fail "the zip holds: $(files_under "$top")"
    launcher=$wine_run run_sample "$top/keldor-tbl.exe" "$top/keldorax.exe" "$top/sample-table.txt" crlf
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
*)
    fail "unknown check"
    ;;
esac
echo "check_packages: $check: ok"
