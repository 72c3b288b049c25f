#!/usr/bin/env bash
# zynsim.exe under Wine, on two loopback ports of its own (the module's and
# the control requests'), serves:
#   - our Linux driver over tcp: (jni_host with libVantrel.so);
#   - the Windows DLLs through our FTD2XX.dll beside the program (jni_host.exe
#     with Vantrel.dll), with the same results and a log byte for byte the
#     Linux one;
#   - the test kit's way on Windows: from a program folder whose FTD2XX.dll
#     is another (the tests' recording double, standing for FTDI's), our
#     FTD2XX.dll loaded first by its path, then Zynlink.dll and Vantrel.dll,
#     and the module named through the kit's helper ZynTestKit.dll: no
#     ZYN_SIMULATOR, the same results;
#   - its control requests, from the Linux zynsim's client mode with the
#     control port's secret, and none with another secret.
# Closing its standard input stops it.
#
#   zynsim-exe-test.sh LINUX_BUILD WINDOWS_BIN WINDOWS_TEST_BIN
#
# WINEPREFIX and ZYN_WINE come from the test's environment.
set -euo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}"
usage="usage: zynsim-exe-test.sh LINUX_BUILD WINDOWS_BIN WINDOWS_TEST_BIN"
linux_build=${1:?$usage}
windows_bin=${2:?$usage}
windows_test_bin=${3:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for needed in "$linux_build/bin/zynsim" "$linux_build/bin/jni_host" "$linux_build/lib/libVantrel.so" \
              "$windows_bin"/{zynsim.exe,jni_host.exe,Vantrel.dll,Zynlink.dll,FTD2XX.dll,ZynTestKit.dll} \
              "$windows_test_bin/FTD2XX.dll"; do
    [[ -e "$needed" ]] || { echo "zynsim-exe-test: $needed is missing" >&2; exit 1; }
done
. "$here/../support/zynsim-scratch.sh" zynsim-exe
export WINEDEBUG=-all
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"

# zynsim.exe reads its standard input from a pipe this script holds open.
mkfifo "$work/input"
setarch "$(uname -m)" -R "$ZYN_WINE" "$windows_bin/zynsim.exe" --listen 127.0.0.1:0 --control tcp:127.0.0.1:0 \
    --exit-with-stdin <"$work/input" >"$work/zynsim.out" 2>&1 &
zynsim_pid=$!
zynsim_pids+=("$zynsim_pid")
exec 3>"$work/input"
for ((step = 0; step < ready_timeout_steps; step++)); do
    grep -qs "^zynsim: ready, ZYN_SIMULATOR=" "$work/zynsim.out" && break
    sleep 0.1
done
# Wine writes Windows line ends.
said() { tr -d '\r' <"$work/zynsim.out" | sed -n "s/^$1//p"; }
simulator=$(said 'zynsim: ready, ZYN_SIMULATOR=')
control=$(said 'zynsim: control on ')
[[ "$simulator" == tcp:127.0.0.1:*:* && "$control" == tcp:127.0.0.1:*:* ]] ||
    { cat "$work/zynsim.out" >&2; fail "zynsim.exe did not say where it serves"; }
control_port=$(cut -d: -f3 <<<"$control")
control_secret=$(cut -d: -f4 <<<"$control")
pass "zynsim.exe serves the module at ${simulator%:*} and its control requests at ${control%:*}"

# ask OPTIONS...: the Linux client mode against the control port.
ask() { ZYN_CONTROL_SECRET=$control_secret "$linux_build/bin/zynsim" --control "tcp:127.0.0.1:$control_port" "$@"; }

linux_home=$work/home
mkdir -p "$linux_home/OrvexApplications/DRAVIK/Temp"
HOME=$linux_home ZYN_SIMULATOR=$simulator "$linux_build/bin/jni_host" "$linux_build/lib/libVantrel.so" \
    >"$work/linux.out" || { cat "$work/linux.out" >&2; fail "the Linux driver over tcp:"; }
ask requests --pretty >"$work/requests" || fail "the control port's requests"
grep -q 'HardwareSerialNum\[0\]' "$work/requests" || { cat "$work/requests" >&2; fail "no read of the serial number"; }
ZYN_CONTROL_SECRET=${simulator##*:} "$linux_build/bin/zynsim" --control "tcp:127.0.0.1:$control_port" \
    --send '{"cmd":"reset"}' >/dev/null 2>"$work/wrong-secret" && fail "the module's secret opened the control port"
grep -q 'is no zynsim holding the secret' "$work/wrong-secret" || { cat "$work/wrong-secret" >&2; fail "wrong secret"; }
ask --send '{"cmd":"reset"}' >/dev/null || fail "reset over the control port"
pass "the Linux driver ran the demo's steps over tcp:, and the control port answered its own secret alone"

windows_log=$WINEPREFIX/drive_c/OrvexApplications/DRAVIK/Temp/Vantrel.log
# compare NAME: what jni_host.exe printed ($work/NAME.out) and the Windows log
# are the Linux run's.
compare() {
    tr -d '\r' <"$work/$1.out" >"$work/$1.lines"
    diff -u "$work/linux.out" "$work/$1.lines" >&2 || fail "$1: other results than the Linux driver's"
    cmp -s "$linux_home/OrvexApplications/DRAVIK/Temp/Vantrel.log" "$windows_log" ||
        fail "$1: the Windows log is not the Linux one"
}

status=0
ZYN_SIMULATOR=$simulator "$here/wine-test.sh" "$windows_bin/jni_host.exe" Vantrel.dll >"$work/windows.out" ||
    status=$?
[[ $status -eq 0 ]] || { tr -d '\r' <"$work/windows.out" >&2; fail "jni_host.exe exited with $status"; }
compare windows
ask --send '{"cmd":"reset"}' >/dev/null || fail "reset over the control port"
pass "the Windows DLLs through our FTD2XX.dll gave the same results and log"

# The test kit's way: the program's own FTD2XX.dll is another.
mkdir "$work/program"
cp "$windows_bin/jni_host.exe" "$windows_test_bin/FTD2XX.dll" "$work/program/"
# Wine's drive Z: is the root of the Linux file system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
status=0
env -u ZYN_SIMULATOR "$here/wine-test.sh" "$work/program/jni_host.exe" \
    --load-first "$(windows_path "$windows_bin/FTD2XX.dll")" --load-first "$(windows_path "$windows_bin/Zynlink.dll")" \
    --select-simulator "$(windows_path "$windows_bin/ZynTestKit.dll")" "$simulator" \
    "$(windows_path "$windows_bin/Vantrel.dll")" >"$work/kit.out" || status=$?
[[ $status -eq 0 ]] || { tr -d '\r' <"$work/kit.out" >&2; fail "jni_host.exe the kit's way exited with $status"; }
compare kit
pass "our FTD2XX.dll loaded first and told the module through ZynTestKit.dll: the same results, no ZYN_SIMULATOR"

exec 3>&-
for ((step = 0; step < 50; step++)); do
    kill -0 "$zynsim_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$zynsim_pid" 2>/dev/null && fail "zynsim.exe did not stop when its standard input ended"
wait "$zynsim_pid" || fail "zynsim.exe exited with $? when its standard input ended"
pass "zynsim.exe stopped when its standard input ended"
