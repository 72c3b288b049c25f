#!/usr/bin/env bash
# The jar's own Linux natives: a JVM with nothing but `-cp hwaccess.jar:.`,
# no java.library.path, no LD_LIBRARY_PATH and an empty home directory arms
# the simulated module with every native library the jar's own, libusb and
# libftdi1 included; a second JVM reuses the cache; a corrupted cached file
# is replaced; two JVMs started together both work; the extracted libraries
# carry no run path and need only the system's C library parts, libgcc_s,
# libudev and each other;
# -Dorvex.hwaccess.libraries loads a folder of the user's own, here with a
# libusb built again from its source, or without one (the system's).
#
#   tests/package/jar-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: jar-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: jar-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
jar=$dist/hwaccess-$version.jar
[[ -f "$jar" ]] || fail "$jar is missing"
# The JVM's default library path comes first, and the package libhwaccess-jni puts a
# libVantrel.so there.
[[ ! -e /usr/lib/x86_64-linux-gnu/jni/libVantrel.so ]] ||
    fail "the installed libVantrel.so of /usr/lib/x86_64-linux-gnu/jni wins over the jar's: remove the package libhwaccess-jni"
compile_app "$jar"
home=$work/home
mkdir -p "$home"
cache=$home/.cache/zyn-hwaccess

# run_app NAME: the program against the module of zynsim NAME, in a bare
# environment: only PATH, HOME and ZYN_SIMULATOR.
run_app() {
    (cd "$work/classes" && env -i PATH="$PATH" HOME="$home" ZYN_SIMULATOR="$work/$1.sock" \
        java -cp "$jar:." PackagedApp) >"$work/$1.out" 2>&1
}
cached_library() { find "$cache" -name libVantrel.so; }

start_zynsim "$package_build/bin/zynsim" first
run_app first || { cat "$work/first.out" >&2; fail "the first JVM"; }
folder=$(dirname "$(cached_library)")
for library in libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so; do
    grep -qx "$library from $folder/$library" "$work/first.out" ||
        { cat "$work/first.out" >&2; fail "$library was not loaded from the cache"; }
done
[[ "$(basename "$folder")" == "$version-"* ]] || fail "cache folder $folder is not named by version and hash"
[[ "$(stat -c %a "$folder") $(stat -c %a "$cache")" == "700 700" ]] || fail "cache folders are not owner-only"
pass "first JVM armed the module with the natives of $folder"

before=$(stat -c '%n %i %Y' "$folder"/*)
start_zynsim "$package_build/bin/zynsim" second
run_app second || { cat "$work/second.out" >&2; fail "the second JVM"; }
[[ "$(stat -c '%n %i %Y' "$folder"/*)" == "$before" ]] || fail "the second JVM did not reuse the cache"
pass "second JVM reused the cache"

good=$(sha256sum <"$folder/libZynlink.so")
printf 'not a library' >"$folder/libZynlink.so"
start_zynsim "$package_build/bin/zynsim" corrupted
run_app corrupted || { cat "$work/corrupted.out" >&2; fail "the JVM after the corruption"; }
[[ "$(sha256sum <"$folder/libZynlink.so")" == "$good" ]] || fail "the corrupted file was not replaced"
pass "a corrupted cached file was replaced"

rm -rf "$cache"
start_zynsim "$package_build/bin/zynsim" together1
start_zynsim "$package_build/bin/zynsim" together2
run_app together1 & first_pid=$!
run_app together2 & second_pid=$!
wait "$first_pid" || { cat "$work/together1.out" >&2; fail "the first of two JVMs started together"; }
wait "$second_pid" || { cat "$work/together2.out" >&2; fail "the second of two JVMs started together"; }
[[ "$(find "$cache" -type f | wc -l)" == 5 ]] || { find "$cache" >&2; fail "extra files in the cache"; }
pass "two JVMs started together both armed their module"

# Only the system's C library parts, libgcc_s and libudev, and the
# libraries' own neighbours, which the loader loads first: no run path, so
# the dynamic loader never looks in the cache folder for anything.
allowed='^(ld-linux-x86-64\.so\.2|lib(c|m|pthread|dl|rt|udev|gcc_s)\.so\.[0-9]+|libusb-1\.0\.so\.0|libftdi1\.so\.2|libZynlink\.so|libftd2xx\.so)$'
for library in "$folder"/*.so*; do
    needs=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    unexpected=$(grep -vE "$allowed" <<<"$needs" || true)
    [[ -z "$unexpected" ]] || fail "$(basename "$library") needs $unexpected"
    ! readelf -d "$library" | grep -qE '\((RUNPATH|RPATH)\)' || fail "$(basename "$library") carries a run path"
done
pass "the extracted libraries carry no run path and need only: $(for l in "$folder"/*.so*; do readelf -d "$l" |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done | sort -u | paste -sd' ')"

# A folder of the user's own: the jar's libraries with a libusb built again
# from the same source (another optimisation, so other bytes).
own=$work/own-libraries
mkdir -p "$own"
cp "$folder"/* "$own/"
libusb_source=$(find "$package_build/bundled/src" -maxdepth 1 -type d -name 'libusb-1.0-*' | head -n 1)
[[ -n "$libusb_source" ]] || fail "no libusb source in $package_build/bundled/src"
cp -a "$libusb_source" "$work/libusb"
(cd "$work/libusb" && make -s distclean >/dev/null 2>&1 || true
 CFLAGS="-O1 -g0" ./configure -q --disable-static --enable-shared --disable-examples-build --disable-tests-build \
     >"$work/libusb.log" 2>&1 && make -s -j"${ZYN_JOBS:-$(nproc)}" >>"$work/libusb.log" 2>&1) ||
    { cat "$work/libusb.log" >&2; fail "building libusb again"; }
cp "$work/libusb/libusb/.libs/libusb-1.0.so.0" "$own/libusb-1.0.so.0"
cmp -s "$own/libusb-1.0.so.0" "$folder/libusb-1.0.so.0" && fail "the rebuilt libusb has the jar's bytes"

# run_own NAME [java options]: PackagedApp against zynsim NAME with the
# libraries of $own.
run_own() {
    local name=$1; shift
    start_zynsim "$package_build/bin/zynsim" "$name"
    (cd "$work/classes" && env -i PATH="$PATH" HOME="$home" ZYN_SIMULATOR="$work/$name.sock" \
        java -Dorvex.hwaccess.libraries="$own" -cp "$jar:." PackagedApp) >"$work/$name.out" 2>&1 ||
        { cat "$work/$name.out" >&2; fail "the JVM with -Dorvex.hwaccess.libraries ($name)"; }
}
run_own own
for library in libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so; do
    grep -qx "$library from $own/$library" "$work/own.out" ||
        { cat "$work/own.out" >&2; fail "$library was not loaded from $own"; }
done
pass "-Dorvex.hwaccess.libraries loads a folder of the user's own, with a libusb built again"

rm "$own/libusb-1.0.so.0" "$own/libftdi1.so.2"
run_own system
grep -q "^libusb-1.0.so.0 from /" "$work/system.out" && ! grep -q "^libusb-1.0.so.0 from $own" "$work/system.out" ||
    { cat "$work/system.out" >&2; fail "without its own libusb the folder did not take the system's"; }
pass "without libusb and libftdi1 in that folder the system's are taken"
