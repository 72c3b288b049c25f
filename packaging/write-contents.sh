#!/usr/bin/env bash
# Writes DIR/CONTENTS, what a jar's loader reads first for one platform: the
# cache folder its files go into, named PREFIX-HASH with HASH taken from the
# files' content, and each FILE of DIR with its size and SHA-256, in the
# order given, which is the order they are loaded in.
#
#   packaging/write-contents.sh DIR PREFIX FILE...
set -euo pipefail
usage="usage: packaging/write-contents.sh DIR PREFIX FILE..."
dir=${1:?$usage}
prefix=${2:?$usage}
shift 2
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
lines=()
for file in "$@"; do
    lines+=("library $file $(stat -c %s "$dir/$file") $(sha256sum <"$dir/$file" | cut -d' ' -f1)")
done
hash=$(printf '%s\n' "${lines[@]}" | sha256sum | cut -c1-16)
{ echo "folder $prefix-$hash"; printf '%s\n' "${lines[@]}"; } >"$dir/CONTENTS"
