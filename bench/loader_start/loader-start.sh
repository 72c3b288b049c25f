#!/usr/bin/env bash
# How much later the first successful call of HWAccess comes when the jar
# loads its own natives than when the same libraries are on
# java.library.path: RUNS JVMs of each kind (default 20) against one zynsim,
# taken in turns, the jar's cache warm; for each, the whole process's time
# and the time from main() to the call's result. Prints the medians.
#
#   bench/loader_start/loader-start.sh JAR ZYNSIM [RUNS]
#
# JAR is dist/hwaccess-VERSION.jar (./run package), ZYNSIM build/bin/zynsim.
set -euo pipefail
usage="usage: bench/loader_start/loader-start.sh JAR ZYNSIM [RUNS]"
jar=$(readlink -f "${1:?$usage}")
zynsim=$(readlink -f "${2:?$usage}")
runs=${3:-20}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/loader-start.XXXXXX")
zynsim_pid=""
cleanup() {
    [[ -z "$zynsim_pid" ]] || { kill "$zynsim_pid" 2>/dev/null || true; wait "$zynsim_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

javac --release 8 -cp "$jar" -d "$work/classes" "$here/FirstCall.java"
# The jar's own Linux libraries on java.library.path; there they find each
# other by their run path, which the jar's copies do without.
mkdir -p "$work/library-path" "$work/home"
(cd "$work/library-path" && unzip -qj "$jar" 'orvex/apps/dso/dravik/hwcontrol/native/linux-x86_64/*.so*')
for library in "$work/library-path"/*.so*; do
    patchelf --set-rpath '$ORIGIN' "$library"
done

"$zynsim" --socket "$work/module.sock" >"$work/zynsim.log" 2>&1 &
zynsim_pid=$!
for _ in $(seq 100); do grep -q '^zynsim: ready' "$work/zynsim.log" && break; sleep 0.1; done

# run KIND: one JVM; prints "whole-process-µs in-process-µs".
run() {
    local options=()
    [[ "$1" == library-path ]] && options=(-Djava.library.path="$work/library-path")
    local start end inside
    start=$(date +%s%N)
    inside=$(env -i PATH="$PATH" HOME="$work/home" ZYN_SIMULATOR="$work/module.sock" \
        java -XX:-UsePerfData "${options[@]}" -cp "$jar:$work/classes" FirstCall) ||
        { echo "loader-start: the first call failed ($1)" >&2; exit 1; }
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $inside"
}
run jar >/dev/null   # fills the cache
for ((i = 0; i < runs; i++)); do
    run jar >>"$work/jar"
    run library-path >>"$work/library-path.times"
done

# median FILE COLUMN
median() { awk -v c="$2" '{print $c}' "$1" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
jar_whole=$(median "$work/jar" 1) jar_inside=$(median "$work/jar" 2)
path_whole=$(median "$work/library-path.times" 1) path_inside=$(median "$work/library-path.times" 2)
printf '%-34s %12s %12s\n' "median of $runs runs, ms" "whole JVM" "main to call"
printf '%-34s %12s %12s\n' "the jar's own natives (warm)" "$(ms "$jar_whole")" "$(ms "$jar_inside")"
printf '%-34s %12s %12s\n' "the same on java.library.path" "$(ms "$path_whole")" "$(ms "$path_inside")"
later() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", (a - b) / 1000}'; }
printf '%-34s %12s %12s\n' "later with the jar" "$(later "$jar_whole" "$path_whole")" "$(later "$jar_inside" "$path_inside")"
