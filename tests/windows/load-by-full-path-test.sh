#!/usr/bin/env bash
# What HWAccess does on Windows with the DLLs of its jar: jni_host.exe loads
# Zynlink.dll and then Vantrel.dll by their full path from a folder on no
# search path, and runs the demo's steps against zynsim. FTD2XX.dll, which
# stands for FTDI's driver of the system folders, lies beside the program
# only. First, Vantrel.dll alone must fail to load from there: that shows
# that nothing else finds Zynlink.dll for it.
#
#   load-by-full-path-test.sh LINUX_BUILD WINDOWS_BIN
#
# WINEPREFIX and ZYN_WINE come from the test's environment.
set -euo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}"
linux_build=${1:?usage: load-by-full-path-test.sh LINUX_BUILD WINDOWS_BIN}
windows_bin=${2:?usage: load-by-full-path-test.sh LINUX_BUILD WINDOWS_BIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/zynsim-scratch.sh" load-by-full-path

mkdir "$work/program" "$work/natives"
cp "$windows_bin/jni_host.exe" "$windows_bin/FTD2XX.dll" "$work/program/"
cp "$windows_bin/Zynlink.dll" "$windows_bin/Vantrel.dll" "$work/natives/"
# Wine's drive Z: is the root of the Linux file system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
zynlink=$(windows_path "$work/natives/Zynlink.dll")
vantrel=$(windows_path "$work/natives/Vantrel.dll")

status=0
"$here/wine-test.sh" "$work/program/jni_host.exe" "$vantrel" >"$work/alone.out" || status=$?
if [[ $status -ne 2 ]] || ! grep -q 'cannot load' "$work/alone.out"; then
    cat "$work/alone.out" >&2
    fail "Vantrel.dll alone loaded (status $status): Zynlink.dll is on a search path"
fi
pass "Vantrel.dll alone does not load from $work/natives"

start_zynsim "$linux_build/bin/zynsim" zyn --listen 127.0.0.1:0
simulator=$(simulator_value zyn)

status=0
ZYN_SIMULATOR=$simulator "$here/wine-test.sh" "$work/program/jni_host.exe" --load-first "$zynlink" "$vantrel" \
    >"$work/loaded.out" || status=$?
tr -d '\r' <"$work/loaded.out"
[[ $status -eq 0 ]] || fail "jni_host.exe exited with $status"
pass "Zynlink.dll, then Vantrel.dll, loaded by full path ran the demo's steps"
