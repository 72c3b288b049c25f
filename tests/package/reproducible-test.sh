#!/usr/bin/env bash
# The artifacts depend on the commit alone: ./run package in a copy of this
# checkout in another folder (another path, of another length) writes the
# same bytes into its dist/, every file of it; and no entry of the jars,
# the zip or the Debian package carries a time but the commit's or a path
# of the checkout.
#
#   tests/package/reproducible-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: reproducible-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
root=$(cd "$here/../.." && pwd)
# The time make-dist stamped the artifacts with: the last commit's.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

# The checkout as it is, without what it builds: tracked files and new ones
# not ignored.
second=$work/another/folder/for-a-second-checkout
mkdir -p "$second"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$second"
echo "building the artifacts once more in $second"
(cd "$second" && ./run package) >"$work/second.log" 2>&1 || { tail -n 40 "$work/second.log" >&2; fail "./run package in $second"; }

# Every file, the Maven repository's included.
files_of() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
differ=()
while IFS= read -r name; do
    cmp -s "$dist/$name" "$second/dist/$name" || differ+=("$name")
done < <(files_of "$dist")
[[ "$(files_of "$dist")" == "$(files_of "$second/dist")" ]] ||
    fail "the two dist folders hold other files: $(files_of "$second/dist" | paste -sd' ')"
((${#differ[@]} == 0)) || fail "these differ between the two checkouts: ${differ[*]}"
pass "a second checkout in another folder made the same bytes: $(cd "$dist" && ls | paste -sd' ')"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the artifacts"
pass "SHA256SUMS lists them"

# Every entry's time is the commit's. A zip entry's time has even seconds:
# of an odd second the jar tool keeps the one before, zip the one after.
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d.%H%M%S)
even_before=$(date -u -d "@$((SOURCE_DATE_EPOCH / 2 * 2))" +%Y%m%d.%H%M%S)
even_after=$(date -u -d "@$(((SOURCE_DATE_EPOCH + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
for archive in "$dist"/*.jar "$dist"/*.zip; do
    times=$(TZ=UTC unzip -Z -T "$archive" | awk '$1 ~ /^[-dl]/ { print $7 }' | sort -u)
    [[ "$times" == "$stamp" || "$times" == "$even_before" || "$times" == "$even_after" ]] ||
        fail "$(basename "$archive") holds entries of other times: $times"
done
debs=("$dist"/*.deb)
for deb in "${debs[@]}"; do
    deb_times=$( { dpkg-deb --fsys-tarfile "$deb"; } | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u
                 dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
    [[ "$(sort -u <<<"$deb_times")" == "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" ]] ||
        fail "$(basename "$deb") holds entries of other times: $(sort -u <<<"$deb_times" | paste -sd,)"
done
pass "every entry of the jars, the zip and the ${#debs[@]} packages is stamped $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S') UTC, the commit's time"

# No path of either checkout in anything they hold.
contents=$work/contents
for archive in "$dist"/*.jar "$dist"/*.zip; do
    mkdir -p "$contents/$(basename "$archive")"
    unzip -q "$archive" -d "$contents/$(basename "$archive")"
done
for deb in "${debs[@]}"; do
    mkdir -p "$contents/$(basename "$deb")"
    dpkg-deb --extract "$deb" "$contents/$(basename "$deb")"
done
# The jar inside the zip too.
for inner in "$contents"/*.zip/*/*.jar; do
    mkdir -p "$contents/inner.jar"
    unzip -q -o "$inner" -d "$contents/inner.jar"
done
holding=$(grep -rlaF -e "$root" -e "$second" "$contents" || true)
[[ -z "$holding" ]] || fail "these name a path of a checkout: ${holding//$contents\//}"
pass "no file the artifacts hold names the path of either checkout"
