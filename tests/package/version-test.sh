#!/usr/bin/env bash
# One version everywhere: the file VERSION names the artifacts and is what
# zynsim --version, the jar's manifest, the Debian package and the DLLs'
# version resources say.
#
#   tests/package/version-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: version-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: version-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"

for artifact in "hwaccess-$version.jar" "hwaccess-$version-sources.jar" "hwaccess-$version-javadoc.jar" \
                "zyn-$version-windows.zip" "zyn_${version}_amd64.deb"; do
    [[ -f "$dist/$artifact" ]] || fail "$artifact is missing from $dist"
done
pass "the five artifacts are named by version $version"

[[ "$("$package_build/bin/zynsim" --version)" == "zynsim $version" ]] || fail "zynsim --version"
unzip -p "$dist/hwaccess-$version.jar" META-INF/MANIFEST.MF | tr -d '\r' |
    grep -qx "Implementation-Version: $version" || fail "the jar's manifest"
[[ "$(dpkg-deb --field "$dist/zyn_${version}_amd64.deb" Version)" == "$version" ]] || fail "the package's version"
unzip -q "$dist/zyn-$version-windows.zip" -d "$work/windows"
for dll in "$work/windows/zyn-$version-windows"/{x64,x86}/*.dll; do
    [[ "$(strings -el "$dll" | grep -A1 -x FileVersion | tail -n 1)" == "$version" ]] ||
        fail "the version resource of $dll"
done
pass "zynsim, the manifest, the package and the DLLs' version resources say $version"
