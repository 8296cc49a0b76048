#!/bin/sh
# system_dlls_only.sh OBJDUMP EXE...
# Fails unless objdump reads each .exe and every DLL it imports is one that
# every Windows has: a missing or unreadable .exe fails too.
objdump=$1
shift
for exe in "$@"; do
    dump=$("$objdump" -p "$exe") || { echo "$exe: objdump failed"; exit 1; }
    dlls=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$dlls" ] || { echo "$exe: no DLL listed"; exit 1; }
    extra=$(printf '%s\n' "$dlls" | grep -viE '^(KERNEL32|msvcrt)\.dll$')
    [ -z "$extra" ] || { echo "$exe imports" $extra; exit 1; }
    echo "$exe:" $dlls
done
