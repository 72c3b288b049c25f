#!/usr/bin/env bash
# The demo's steps through the Windows DLLs: starts zynsim on a loopback TCP
# port, runs jni_host.exe under Wine, which loads Vantrel.dll as the JVM
# does and calls its native methods (connect, identity, bus clocking,
# Normal and LIN triggers, run control), and shows what the DLLs wrote into
# the simulated module and into their log.
#
#   demo/run-demo-windows.sh LINUX_BUILD WINDOWS_BUILD
#
# LINUX_BUILD provides zynsim; WINDOWS_BUILD (build-windows-x64 or -x86) the
# DLLs and jni_host.exe in bin/, and the Wine prefix the demo runs in.
set -euo pipefail

readonly ready_timeout_steps=100   # 0.1 s each: zynsim gets ten seconds to start
usage="usage: demo/run-demo-windows.sh LINUX_BUILD WINDOWS_BUILD"
linux_build=$(cd "${1:?$usage}" && pwd)
windows_build=$(cd "${2:?$usage}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zynsim=$linux_build/bin/zynsim
for needed in "$zynsim" "$windows_build/bin/Vantrel.dll" "$windows_build/bin/jni_host.exe"; do
    if [[ ! -e "$needed" ]]; then
        echo "run-demo-windows.sh: $needed is missing: build first (./run demo windows does)" >&2
        exit 1
    fi
done

export WINEPREFIX=$windows_build/wine-prefix
export ZYN_WINESERVER=/usr/lib/wine/wineserver
if [[ "$(sed -n 's/^CMAKE_SIZEOF_VOID_P:INTERNAL=//p' "$windows_build/CMakeCache.txt")" == 4 ]]; then
    export ZYN_WINE=/usr/lib/wine/wine
else
    export ZYN_WINE=/usr/lib/wine/wine64
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zyn-demo-windows.XXXXXX")"
zynsim_pid=""
cleanup() {
    if [[ -n "$zynsim_pid" ]]; then
        kill "$zynsim_pid" 2>/dev/null || true
        wait "$zynsim_pid" 2>/dev/null || true
    fi
    "$ZYN_WINESERVER" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== preparing the Wine prefix $WINEPREFIX (the first time takes half a minute)"
"$root/tests/windows/wine-prefix.sh"

"$zynsim" --socket "$work/zyn.sock" --control "$work/zyn.ctl" --listen 127.0.0.1:0 >"$work/zynsim.out" 2>&1 &
zynsim_pid=$!
for ((step = 0; step < ready_timeout_steps; step++)); do
    grep -q "^zynsim: ready, ZYN_SIMULATOR=" "$work/zynsim.out" && break
    sleep 0.1
done
# The ready line gives the complete ZYN_SIMULATOR value: the loopback port
# and the listener's secret, which any other local user lacks.
simulator=$(sed -n 's/^zynsim: ready, ZYN_SIMULATOR=//p' "$work/zynsim.out")
port=$(sed -n 's/^zynsim: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/zynsim.out")
if [[ -z "$simulator" || -z "$port" ]]; then
    echo "run-demo-windows.sh: zynsim did not start:" >&2
    cat "$work/zynsim.out" >&2
    exit 1
fi
echo "== zynsim serves the module on 127.0.0.1:$port"

echo "== jni_host.exe: Vantrel.dll, Zynlink.dll and FTD2XX.dll with ZYN_SIMULATOR=tcp:127.0.0.1:$port:SECRET"
ZYN_SIMULATOR=$simulator "$root/tests/windows/wine-test.sh" "$windows_build/bin/jni_host.exe" Vantrel.dll |
    tr -d '\r'

echo "== what the module holds now"
"$zynsim" --control "$work/zyn.ctl" \
    --send '{"cmd":"registers","prefix":"TriggerFsmControl"}' \
    --send '{"cmd":"registers","prefix":"TRGEValueCanFrameIdMR"}' \
    --send '{"cmd":"registers","prefix":"TRGEValueLinFrameIdMR"}' \
    --send '{"cmd":"status"}'

log=$WINEPREFIX/drive_c/OrvexApplications/DRAVIK/Temp/Vantrel.log
echo "== the log, C:\\OrvexApplications\\DRAVIK\\Temp\\Vantrel.log in the prefix: $(wc -l <"$log") lines; the first ten"
head -n 10 "$log" | tr -d '\r'
