#!/usr/bin/env bash
# The Windows DLLs against the simulated module, byte for byte like Linux:
# runs jni_host with the Linux libVantrel.so over zynsim's Unix socket, then
# jni_host.exe with Vantrel.dll under Wine over zynsim's loopback TCP port
# (a fresh zynsim each time), and compares what the two printed and the two
# log files, the Windows one at C:\OrvexApplications\DRAVIK\Temp\Vantrel.log
# inside the Wine prefix.
#
#   jni-host-test.sh LINUX_BUILD WINDOWS_BIN
#
# WINEPREFIX and ZYN_WINE come from the test's environment.
set -euo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}"
linux_build=${1:?usage: jni-host-test.sh LINUX_BUILD WINDOWS_BIN}
windows_bin=${2:?usage: jni-host-test.sh LINUX_BUILD WINDOWS_BIN}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for needed in "$linux_build/bin/zynsim" "$linux_build/bin/jni_host" "$linux_build/lib/libVantrel.so" \
              "$windows_bin/jni_host.exe" "$windows_bin/Vantrel.dll"; do
    [[ -e "$needed" ]] || { echo "jni-host-test: $needed is missing" >&2; exit 1; }
done

. "$here/../support/zynsim-scratch.sh" jni-host

linux_home=$work/home
mkdir -p "$linux_home/OrvexApplications/DRAVIK/Temp"
start_zynsim "$linux_build/bin/zynsim" linux
HOME=$linux_home ZYN_SIMULATOR=$work/linux.sock \
    "$linux_build/bin/jni_host" "$linux_build/lib/libVantrel.so" >"$work/linux.out"
stop_zynsims

windows_log=$WINEPREFIX/drive_c/OrvexApplications/DRAVIK/Temp/Vantrel.log
start_zynsim "$linux_build/bin/zynsim" windows --listen 127.0.0.1:0
# The ready line gives the complete ZYN_SIMULATOR value: the loopback port
# and the listener's secret.
simulator=$(simulator_value windows)
# Vantrel.dll beside the program, loaded by its plain name: Windows finds
# Zynlink.dll and FTD2XX.dll in the application's directory.
status=0
ZYN_SIMULATOR=$simulator "$here/wine-test.sh" "$windows_bin/jni_host.exe" Vantrel.dll \
    >"$work/windows.out" || status=$?
stop_zynsims
# Wine writes line ends of its own around the program's output.
tr -d '\r' <"$work/windows.out" >"$work/windows.lines"
cat "$work/windows.lines"
if [[ $status -ne 0 ]]; then
    echo "jni-host-test: jni_host.exe exited with $status" >&2
    exit 1
fi
diff -u "$work/linux.out" "$work/windows.lines"
if ! cmp "$linux_home/OrvexApplications/DRAVIK/Temp/Vantrel.log" "$windows_log"; then
    diff -u "$linux_home/OrvexApplications/DRAVIK/Temp/Vantrel.log" "$windows_log" | head -20 >&2
    exit 1
fi
echo "the Windows log is byte for byte the Linux one: $(wc -l <"$windows_log") lines, $(wc -c <"$windows_log") bytes"
