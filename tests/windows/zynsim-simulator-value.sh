#!/usr/bin/env bash
# Prints the ZYN_SIMULATOR value for a Windows program from the output of a
# ready `zynsim --listen` (its file): the value zynsim names, or, from the
# address it listens on, tcp:ADDRESS:PORT. Exit 1 when there is neither.
#
#   zynsim-simulator-value.sh ZYNSIM_OUTPUT
set -euo pipefail
output=${1:?usage: zynsim-simulator-value.sh ZYNSIM_OUTPUT}
named=$(sed -n 's/.*ZYN_SIMULATOR=\([^[:space:]]*\).*/\1/p' "$output" | head -n 1)
if [[ -n "$named" ]]; then
    echo "$named"
    exit 0
fi
address=$(sed -n 's/^zynsim: listening on \(127\.[0-9.]*:[0-9][0-9]*\)$/\1/p' "$output" | head -n 1)
[[ -n "$address" ]] || exit 1
echo "tcp:$address"
