#!/usr/bin/env bash
# Prepares the Wine prefix of a Windows test run: creates it the first time
# (which takes a while) and starts its wineserver, which then stays up for
# the programs of the run and ends half a minute after the last of them.
# WINEPREFIX, ZYN_WINE and ZYN_WINESERVER come from the test's environment.
set -euo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}" "${ZYN_WINESERVER:?}"
export WINEDEBUG=-all
# Wine keeps files of its own in the temporary directory, some beyond the
# program's end: give it one beside the prefix.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"

# Lingers so long after its last client has gone.
readonly server_linger_seconds=30

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    # Wine's own services inherit the standard streams: files, not pipes.
    setarch "$(uname -m)" -R "$ZYN_WINE" wineboot --init >"$WINEPREFIX.init.log" 2>&1 </dev/null
    "$ZYN_WINESERVER" -w
fi
# Refuses, harmlessly, when the server of an earlier step is still up.
"$ZYN_WINESERVER" -p"$server_linger_seconds" >/dev/null 2>&1 </dev/null || true
# The directory the native library logs into; it never creates it itself.
mkdir -p "$WINEPREFIX/drive_c/OrvexApplications/DRAVIK/Temp"
echo "Wine prefix ready: $WINEPREFIX"
