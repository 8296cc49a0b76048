#!/bin/sh
# c_library_only.sh PROGRAM: PROGRAM loads the C library and nothing else,
# the C++ runtime least of all.
libs=$(ldd "$1") || { echo "ldd cannot read $1"; exit 1; }
others=$(printf '%s\n' "$libs" | awk '!/linux-vdso|ld-linux|^[ \t]*libc\.so\./') || exit 1
if [ -n "$others" ]; then
    printf '%s needs more than the C library:\n%s\n' "$1" "$others"
    exit 1
fi
printf '%s\n' "$libs" | grep -q '^[[:space:]]*libc\.so\.' || { echo "$1 does not load the C library"; exit 1; }
