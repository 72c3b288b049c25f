#!/usr/bin/env bash
# The Debian package: its file list and lintian; then, as root, installed
# with dpkg, a Java program with no library flag arms the simulated module
# through it, and dpkg removes it leaving nothing behind.
#
#   tests/package/deb-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: deb-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: deb-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
deb=$dist/zyn_${version}_amd64.deb
[[ -f "$deb" ]] || fail "$deb is missing"
multiarch=usr/lib/x86_64-linux-gnu

# Every file, symbolic link and its target, as dpkg-deb lists them.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6 ($7 == "->" ? " -> " $8 : "")}' |
    sort >"$work/files"
sort >"$work/expected" <<FILES
$multiarch/jni/libVantrel.so
$multiarch/zyn/libZynlink.so
$multiarch/zyn/libftd2xx.so
usr/bin/zynctl
usr/bin/zynsim
usr/lib/udev/rules.d/70-zyn-ftdi.rules
usr/share/doc/zyn/changelog.gz
usr/share/doc/zyn/copyright
usr/share/java/hwaccess-$version.jar
usr/share/java/hwaccess.jar -> hwaccess-$version.jar
usr/share/man/man1/zynctl.1.gz
usr/share/man/man1/zynsim.1.gz
FILES
diff -u "$work/expected" "$work/files" || fail "the package's file list"
pass "file list"

run_paths() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$1" >"$work/elf" && readelf -d "$work/elf" | sed -n 's/.*runpath: \[\(.*\)\]/\1/p'; }
[[ "$(run_paths "$multiarch/jni/libVantrel.so")" == '$ORIGIN:$ORIGIN/../zyn' ]] || fail "libVantrel.so's run path"
[[ "$(run_paths usr/bin/zynctl)" == '$ORIGIN/../lib/x86_64-linux-gnu/zyn' ]] || fail "zynctl's run path"
pass "run paths lead to the private directory"

# lintian leaves files of its own in the temporary directory.
mkdir "$work/lintian-tmp"
TMPDIR=$work/lintian-tmp lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" \
    >"$work/lintian" || true
TMPDIR=$work/lintian-tmp lintian --fail-on error "$deb" >/dev/null 2>&1 || { cat "$work/lintian" >&2; fail "lintian"; }
pass "lintian: no error$( [[ -s "$work/lintian" ]] && printf '; %s' "$(paste -sd';' "$work/lintian")")"

if [[ "$(id -u)" -ne 0 ]]; then
    echo "SKIPPED: installing the package needs root (dpkg -i); the file list and lintian passed"
    exit 0
fi
if dpkg-query -W -f='${Status}' zyn 2>/dev/null | grep -q 'install ok installed'; then
    fail "the package zyn is installed already: remove it first (dpkg --purge zyn)"
fi

# dpkg waits for no lock: an apt-get of the same machine may hold it a while.
dpkg_locked() { "$@" >"$work/dpkg.out" 2>&1 && return 0; grep -q 'lock' "$work/dpkg.out" && return 2; return 1; }
with_dpkg() {
    local attempt status
    for ((attempt = 0; attempt < 120; attempt++)); do
        status=0; dpkg_locked "$@" || status=$?
        [[ $status -eq 2 ]] || { [[ $status -eq 0 ]] || cat "$work/dpkg.out" >&2; return $status; }
        sleep 1
    done
    cat "$work/dpkg.out" >&2
    return 1
}
installed=0
remove_package() { [[ $installed -eq 0 ]] || with_dpkg dpkg --purge zyn || true; installed=0; }
trap 'remove_package; cleanup' EXIT

with_dpkg dpkg --install "$deb" || fail "dpkg --install"
installed=1
pass "installed"

compile_app /usr/share/java/hwaccess.jar
home=$work/home
mkdir -p "$home"
start_zynsim /usr/bin/zynsim installed
(cd "$work/classes" && env -i PATH="$PATH" HOME="$home" ZYN_SIMULATOR="$work/installed.sock" \
    java -cp /usr/share/java/hwaccess.jar:. PackagedApp) >"$work/app.out" 2>&1 ||
    { cat "$work/app.out" >&2; fail "the Java program against the installed package"; }
grep -qx "libVantrel.so from /$multiarch/jni/libVantrel.so" "$work/app.out" ||
    { cat "$work/app.out" >&2; fail "libVantrel.so did not come from /$multiarch/jni"; }
[[ ! -e "$home/.cache" ]] || fail "the installed jar extracted natives although the system has them"
ZYN_SIMULATOR="$work/installed.sock" zynctl explain >"$work/explain.out" 2>&1 ||
    { cat "$work/explain.out" >&2; fail "zynctl explain through the installed driver"; }
grep -q 'identifier = 0x123' "$work/explain.out" || { cat "$work/explain.out" >&2; fail "zynctl explain's text"; }
man -l /usr/share/man/man1/zynsim.1.gz 2>/dev/null | grep -q -- '--socket' || fail "zynsim's manual page"
pass "a Java program with no library flag, zynctl and the manual pages work from the installed package"

kill "${zynsim_pids[@]}" 2>/dev/null || true
wait "${zynsim_pids[@]}" 2>/dev/null || true
zynsim_pids=()
with_dpkg dpkg --purge zyn || fail "dpkg --purge"
installed=0
left=""
while read -r path; do
    path=${path%% -> *}
    [[ -e "/$path" || -L "/$path" ]] && left+=" /$path"
done <"$work/files"
for folder in "/$multiarch/zyn" /usr/share/doc/zyn; do
    [[ -e "$folder" ]] && left+=" $folder"
done
[[ -z "$left" ]] || fail "left behind after removal:$left"
pass "removed, nothing left behind"
