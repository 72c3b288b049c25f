#!/usr/bin/env bash
# Fails unless every FILE (an ELF library or program for x86_64 Linux) runs
# on the oldest systems we support: it needs no C library symbol newer than
# GLIBC_BASELINE, no libgcc_s symbol newer than GCC 4.8.0, no libudev one
# newer than systemd 183, none of the C++ runtime's (which goes into each
# file), and no library but the system's own C library parts, libgcc_s,
# libudev and those named as NEIGHBOURS (shipped beside it).
#
#   glibc_baseline/check-baseline.sh GLIBC_BASELINE NEIGHBOURS FILE...
#
# NEIGHBOURS is a space-separated list of file names. Prints one line per
# file with the newest version it needs.
set -euo pipefail
usage="usage: glibc_baseline/check-baseline.sh GLIBC_BASELINE NEIGHBOURS FILE..."
baseline=${1:?$usage}
neighbours=${2?$usage}
shift 2
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
system='libc.so.6 libm.so.6 libpthread.so.0 libdl.so.2 librt.so.1 ld-linux-x86-64.so.2 libgcc_s.so.1 libudev.so.1'

# newest SET FILE: the newest version of SET (GLIBC, GCC, ...) that FILE asks for.
newest() {
    { objdump -T "$2" | grep -o "([[:space:]]*$1_[0-9][0-9.]*)\|[[:space:]]$1_[0-9][0-9.]*[[:space:]]" || true; } |
        tr -d '() \t' | sed "s/^$1_//" | sort -uV | tail -n 1
}
# above LIMIT VERSION: is VERSION newer than LIMIT?
above() { [[ -n "$2" && "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" != "$1" ]]; }

failed=0
for file in "$@"; do
    name=$(basename "$file")
    problems=()
    glibc=$(newest GLIBC "$file")
    above "$baseline" "$glibc" && problems+=("needs GLIBC_$glibc")
    gcc=$(newest GCC "$file")
    above 4.8.0 "$gcc" && problems+=("needs GCC_$gcc")
    udev=$(newest LIBUDEV "$file")
    above 183 "$udev" && problems+=("needs LIBUDEV_$udev")
    cxx=$(objdump -T "$file" | grep -o 'GLIBCXX_[0-9.]*\|CXXABI_[0-9.]*' | sort -u | paste -sd' ' || true)
    [[ -z "$cxx" ]] || problems+=("needs the C++ runtime: $cxx")
    for needed in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        [[ " $system $neighbours " == *" $needed "* ]] || problems+=("needs $needed")
    done
    if ((${#problems[@]})); then
        echo "check-baseline: $name: $(printf '%s; ' "${problems[@]}" | sed 's/; $//')" >&2
        failed=1
    else
        echo "check-baseline: $name: GLIBC_${glibc:-none}, GCC_${gcc:-none}${udev:+, LIBUDEV_$udev}"
    fi
done
exit "$failed"
