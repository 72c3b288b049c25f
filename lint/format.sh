#!/usr/bin/env bash
# Checks every C and C++ file of the tree against .clang-format and names
# each file that differs; fails when one does. With --fix, formats them.
#
#   lint/format.sh [--fix]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard '*.c' '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "${ZYN_JOBS:-$(nproc)}" clang-format -i
    exit 0
fi
differ=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        differ+=("$file")
    fi
done
if ((${#differ[@]})); then
    printf 'format: %s is not formatted as .clang-format says\n' "${differ[@]}" >&2
    echo "format: ${#differ[@]} of ${#files[@]} files differ; lint/format.sh --fix formats them" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
