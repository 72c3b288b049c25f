#!/usr/bin/env bash
# Runs one Windows program under Wine and passes on its exit status.
#
#   wine-test.sh PROGRAM [ARGUMENTS...]
#
# The program's output goes to a file first and is shown when it ends:
# Wine's services inherit the standard streams, and a caller reading a pipe
# would wait for them as well. setarch -R turns address-space randomisation
# off, under which a rare Wine start fails to map its shared data.
# WINEPREFIX and ZYN_WINE come from the test's environment.
set -uo pipefail
: "${WINEPREFIX:?}" "${ZYN_WINE:?}"
export WINEDEBUG=-all
# Wine keeps files of its own in the temporary directory, some beyond the
# program's end: give it one beside the prefix.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"

output="$(mktemp "${TMPDIR:-/tmp}/wine-test.XXXXXX")"
trap 'rm -f "$output"' EXIT
setarch "$(uname -m)" -R "$ZYN_WINE" "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
exit "$status"
