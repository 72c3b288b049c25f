#!/usr/bin/env bash
# The driver's Windows 9x branch on a real version query: Wine reports the
# Windows 98 platform to programs of one name (its AppDefaults registry key),
# so the probe runs once as itself (device index 0) and once, copied, under
# that name (device index 1). The rest of the prefix keeps its version.
#
#   win98-test.sh PROBE
#
# WINEPREFIX and ZYN_WINE come from the test's environment.
set -euo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}"
probe=${1:?usage: win98-test.sh PROBE}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Beside the original, where the FTD2XX.dll double is.
win98_probe=$(dirname "$probe")/device_index_probe_win98.exe

cp "$probe" "$win98_probe"
trap 'rm -f "$win98_probe"' EXIT
"$here/wine-test.sh" reg add 'HKCU\Software\Wine\AppDefaults\device_index_probe_win98.exe' \
    /v Version /d win98 /f >/dev/null
"$here/wine-test.sh" "$probe" 0
"$here/wine-test.sh" "$win98_probe" 1
