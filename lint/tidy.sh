#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over every source file a
# build compiles (its compile_commands.json), in parallel. Prints what it
# finds and fails when it finds anything.
#
#   lint/tidy.sh BUILD_DIR
#
# A file is checked again only when something that could change its findings
# changed since a run found it clean: its text, any header of the tree or of
# the build, its compile command, the checks or clang-tidy itself. The clean
# ones are kept as names in ZYN_TIDY_CACHE (default ~/.cache/zyn-build/tidy).
set -euo pipefail
usage="usage: lint/tidy.sh BUILD_DIR"
build=$(cd "${1:?$usage}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZYN_JOBS:-$(nproc)}
cache=${ZYN_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zyn-build/tidy}
commands=$build/compile_commands.json
[[ -f "$commands" ]] || { echo "tidy: $commands is missing: configure the build first" >&2; exit 2; }
mkdir -p "$cache"

# What every file's findings depend on besides its own text and command.
shared=$( { clang-tidy --version; cat "$root/.clang-tidy";
            (cd "$root" && git ls-files -z '*.h' '*.hpp' | xargs -0 sha256sum);
            find "$build" -name '*.h' -not -path '*/CMakeFiles/*' -exec sha256sum {} +; } | sha256sum | cut -c1-64)

work=$(mktemp -d "${TMPDIR:-/tmp}/zyn-tidy.XXXXXX")
trap 'rm -rf "$work"' EXIT
# One line per file: its path and the key of its findings.
jq -r '.[] | [.file, (.command // (.arguments | join(" ")))] | @tsv' "$commands" | sort -u |
    while IFS=$'\t' read -r file command; do
        key=$(printf '%s\n%s\n' "$shared" "$command" | cat - "$file" | sha256sum | cut -c1-64)
        [[ -e "$cache/$key" ]] || printf '%s\t%s\n' "$file" "$key"
    done >"$work/pending"
total=$(jq length "$commands")
pending=$(wc -l <"$work/pending")
echo "tidy: $pending of $total files to check ($((total - pending)) unchanged since a clean check)"

# check FILE KEY: clang-tidy on one file; its findings into the work folder,
# or its key into the cache when it is clean.
check() {
    local file=$1 key=$2 out
    out=$(mktemp "$work/found.XXXXXX")
    if clang-tidy -p "$build" --quiet "$file" >"$out" 2>"$out.err" && ! grep -q 'warning:\|error:' "$out"; then
        rm -f "$out" "$out.err"
        : >"$cache/$key"
    else
        cat "$out.err" >>"$out"
        rm -f "$out.err"
    fi
}
export -f check
export build work cache
tr '\t' '\n' <"$work/pending" | xargs -r -n 2 -P "$jobs" bash -c 'check "$1" "$2"' _

found=$(find "$work" -name 'found.*' -type f)
if [[ -n "$found" ]]; then
    # Each finding once, though a header's is met by every file that includes it.
    cat $found | grep -E '^[^ ].*: (warning|error): ' | sed "s|^$root/||" | sort -u
    count=$(cat $found | grep -E '^[^ ].*: (warning|error): ' | sort -u | wc -l)
    echo "tidy: $count finding$( ((count == 1)) || echo s): mend each, or mark it NOLINT(check) with the reason" >&2
    exit 1
fi
echo "tidy: clean"
