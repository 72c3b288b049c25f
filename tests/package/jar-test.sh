#!/usr/bin/env bash
# The jar's own Linux natives: a JVM with nothing but `-cp hwaccess.jar:.`,
# no java.library.path, no LD_LIBRARY_PATH and an empty home directory arms
# the simulated module; a second JVM reuses the cache; a corrupted cached
# file is replaced; two JVMs started together both work; the extracted
# libraries need only the C library, libm, libpthread and libudev.
#
#   tests/package/jar-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: jar-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: jar-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
jar=$dist/hwaccess-$version.jar
[[ -f "$jar" ]] || fail "$jar is missing"
# The JVM's default library path comes first, and the package zyn puts a
# libVantrel.so there.
[[ ! -e /usr/lib/x86_64-linux-gnu/jni/libVantrel.so ]] ||
    fail "the installed libVantrel.so of /usr/lib/x86_64-linux-gnu/jni wins over the jar's: remove the package zyn"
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
grep -qx "libVantrel.so from $folder/libVantrel.so" "$work/first.out" ||
    { cat "$work/first.out" >&2; fail "libVantrel.so was not loaded from the cache"; }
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
[[ "$(find "$cache" -type f | wc -l)" == 3 ]] || { find "$cache" >&2; fail "extra files in the cache"; }
pass "two JVMs started together both armed their module"

# Only the C library, libm, libpthread and libudev (and the libraries' own
# neighbours, found through $ORIGIN).
allowed='^(linux-vdso\.so\.1|/lib64/ld-linux-x86-64\.so\.2|lib(c|m|pthread|udev)\.so\.[0-9]+|libZynlink\.so|libftd2xx\.so)$'
for library in "$folder"/*.so; do
    needs=$(ldd "$library" | awk '{print $1}')
    unexpected=$(grep -vE "$allowed" <<<"$needs" || true)
    [[ -z "$unexpected" ]] || fail "$(basename "$library") needs $unexpected"
    ldd "$library" | grep -q 'not found' && fail "$(basename "$library"): $(ldd "$library" | grep 'not found')"
done
pass "the extracted libraries need only: $(ldd "$folder"/*.so | awk '/=>|ld-linux/ {print $1}' | sort -u | paste -sd' ')"
