#!/usr/bin/env bash
# The jar on an older Linux than ours: in a Debian 11 userland (glibc 2.31,
# the oldest Debian serves), a Java program with nothing but the jar on its
# class path connects, sets up the clocking and arms a Normal trigger, on
# Java 11 and on Java 17, with every native library the jar's own. The
# userland is made once with debootstrap and kept outside the tree (in
# ZYN_USERLAND_CACHE, by default ~/.cache/zyn-build). For Java 11 zynsim runs
# outside and serves a socket placed inside the userland; for Java 17 the
# shipped zynsim runs inside it too. Needs root (or sudo) for debootstrap
# and chroot.
#
#   tests/package/old-userland-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: old-userland-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: old-userland-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
jar=$dist/hwaccess-$version.jar
suite=bullseye

as_root=()
if [[ "$(id -u)" != 0 ]]; then
    sudo -n true 2>/dev/null || fail "debootstrap and chroot need root: run as root or with sudo that asks no password"
    as_root=(sudo -n)
fi

# The Debian mirror of this machine's own package sources.
mirror() {
    local uri
    uri=$( { awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
                 /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
             awk 'BEGIN { RS = ""; FS = "\n" } $0 !~ /security/ { for (i = 1; i <= NF; i++)
                      if ($i ~ /^URIs:/) { split($i, f, /[ \t]+/); print f[2]; exit } }' \
                 /etc/apt/sources.list.d/*.sources 2>/dev/null; } | head -n 1)
    [[ -n "$uri" ]] || fail "no Debian mirror in this machine's apt sources"
    echo "$uri"
}

cache=${ZYN_USERLAND_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zyn-build}
userland=$cache/debian-11-$suite-java
mkdir -p "$cache"
# One run makes the userland; another waits for it.
exec 9>"$cache/debian-11.lock"
flock 9
if [[ ! -f "$userland/.complete" ]]; then
    echo "making the Debian 11 userland in $userland (once)"
    "${as_root[@]}" rm -rf "$userland.partial"
    "${as_root[@]}" debootstrap --variant=minbase --include="openjdk-11-jre-headless,openjdk-17-jre-headless" \
        "$suite" "$userland.partial" "$(mirror)" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap of $suite"; }
    "${as_root[@]}" rm -rf "$userland.partial"/var/cache/apt/archives/*.deb "$userland.partial"/var/lib/apt/lists/*
    "${as_root[@]}" rm -rf "$userland"
    "${as_root[@]}" mv "$userland.partial" "$userland"
    "${as_root[@]}" touch "$userland/.complete"
fi
flock -u 9

glibc=$("${as_root[@]}" chroot "$userland" ldd --version | head -n 1 | awk '{print $NF}')
[[ "$glibc" == 2.31 ]] || fail "the userland has glibc $glibc, not 2.31"

# The program, the jar and the module's socket inside the userland; /proc
# for the JVM.
inside=$("${as_root[@]}" mktemp -d "$userland/tmp/zyn-old-userland.XXXXXX")
proc_mounted=0
cleanup_userland() {
    stop_zynsims
    ((proc_mounted)) && "${as_root[@]}" umount "$userland/proc"
    "${as_root[@]}" rm -rf "$inside"
    cleanup
}
trap cleanup_userland EXIT
"${as_root[@]}" mount -t proc proc "$userland/proc"
proc_mounted=1
compile_app "$jar"
"${as_root[@]}" cp -r "$work/classes" "$jar" "$inside/"
from_inside=${inside#"$userland"}

"${as_root[@]}" cp "$package_build/bin/zynsim" "$inside/"

# run_java JAVA WHERE: PackagedApp on that Java of the userland against a
# zynsim started outside or inside it.
run_java() {
    local java=$1 where=$2 name=${1%-openjdk-amd64}
    "${as_root[@]}" mkdir -p "$inside/$name-home"
    if [[ "$where" == outside ]]; then
        "$package_build/bin/zynsim" --socket "$inside/$name.sock" >"$work/$name.zynsim" 2>&1 &
    else
        "${as_root[@]}" chroot "$userland" "$from_inside/zynsim" --socket "$from_inside/$name.sock" \
            >"$work/$name.zynsim" 2>&1 &
    fi
    zynsim_pids+=($!)
    zynsim_ready "$name" || { cat "$work/$name.zynsim" >&2; fail "zynsim $where did not start"; }
    "${as_root[@]}" chroot "$userland" env -i PATH=/usr/bin:/bin HOME="$from_inside/$name-home" \
        ZYN_SIMULATOR="$from_inside/$name.sock" "/usr/lib/jvm/$java/bin/java" -XX:-UsePerfData \
        -cp "$from_inside/$(basename "$jar"):$from_inside/classes" PackagedApp >"$work/$name.out" 2>&1 ||
        { cat "$work/$name.out" "$work/$name.zynsim" >&2; fail "$name in the Debian 11 userland"; }
    grep -q "^connected true, clocking true 500000 bit/s 40 quanta, armed true, Java ${name#java-}\." "$work/$name.out" ||
        { cat "$work/$name.out" >&2; fail "$name: not every call succeeded"; }
    local library
    for library in libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so; do
        grep -q "^$library from $from_inside/$name-home/.cache/zyn-hwaccess/$version-[0-9a-f]*/$library\$" \
            "$work/$name.out" || { cat "$work/$name.out" >&2; fail "$name: $library was not the jar's own"; }
    done
    pass "Debian 11 (glibc $glibc), Java $(sed -n 's/.*, Java //p' "$work/$name.out" | head -n 1), zynsim $where:" \
        "connect, clocking and a Normal trigger with the jar's own natives"
}
run_java java-11-openjdk-amd64 outside
run_java java-17-openjdk-amd64 inside
