#!/usr/bin/env bash
# The Java surface that applications compile against: every public and
# protected member, with the values of constants, of the public types of
# HWAccess's package, the typed face orvex.apps.dso.dravik.zyn and the test
# kit orvex.apps.dso.dravik.testkit, as javap shows them, against the listing
# kept in public-api.txt. A change there is a change of what applications
# rely on (see CONTRACTS.md): ZYN_UPDATE_PUBLIC_API=1 writes the new listing
# for review.
#
#   java/public-api-test.sh JAVAP JAR_TOOL LISTING JAR...
set -euo pipefail
usage="usage: public-api-test.sh JAVAP JAR_TOOL LISTING JAR..."
javap=${1:?$usage}
jar_tool=${2:?$usage}
listing=${3:?$usage}
shift 3
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }

# CarriedFiles is public only for the test kit of the same version, and its
# documentation says so: it is not part of the surface.
internal=orvex.apps.dso.dravik.hwcontrol.CarriedFiles
classes=$(for jar in "$@"; do "$jar_tool" --list --file "$jar"; done |
    sed -n 's#^\(orvex/apps/dso/dravik/\(hwcontrol\|zyn\|testkit\)/[^/]*\)\.class$#\1#p' | tr / . |
    grep -vx -e "$internal" -e "$internal\\$.*" | LC_ALL=C sort -u)
[[ -n "$classes" ]] || { echo "public-api-test: no classes in $*" >&2; exit 1; }
class_path=$(IFS=:; echo "$*")

# javap's blocks, one a type: a type is kept when it and every type around it
# are public; its members are sorted, so that moving a method in its source
# changes nothing. Each line is keyed by its type and its place in the block.
# shellcheck disable=SC2086  # one argument a class
surface=$("$javap" -protected -constants -cp "$class_path" $classes | awk '
    /^Compiled from / { next }
    /^[^ ].*\{$/ {
        match($0, /orvex\.[A-Za-z0-9_.$]*/)
        name = substr($0, RSTART, RLENGTH)
        outer = name
        sub(/\$[^$]*$/, "", outer)
        keep = ($0 ~ /^public / && (outer == name || outer in kept))
        if (keep) { kept[name] = 1; print name "\t0\t" $0 }
        next
    }
    /^\}$/ { if (keep) print name "\t2\t}"; keep = 0; next }
    keep && $0 != "  static {};" { print name "\t1\t" $0 }
' | LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2 -k3 | cut -f3-)

if [[ "${ZYN_UPDATE_PUBLIC_API:-}" == 1 ]]; then
    printf '%s\n' "$surface" >"$listing"
fi
diff -u "$listing" <(printf '%s\n' "$surface") || {
    echo "public-api-test: the public Java surface differs from $listing" >&2
    exit 1
}
echo "public-api-test: the public Java surface is as $listing lists it ($(grep -c '^public' "$listing") types)"
