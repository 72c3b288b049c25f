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

artifacts=("hwaccess-$version.jar" "hwaccess-$version-sources.jar" "hwaccess-$version-javadoc.jar"
           "hwaccess-testkit-$version.jar" "hwaccess-testkit-$version-sources.jar"
           "hwaccess-testkit-$version-javadoc.jar" "zyn-$version-windows.zip" "zyn_${version}_amd64.deb"
           "maven/orvex/apps/dso/dravik/hwaccess/$version/hwaccess-$version.pom"
           "maven/orvex/apps/dso/dravik/hwaccess-testkit/$version/hwaccess-testkit-$version.pom")
for artifact in "${artifacts[@]}"; do
    [[ -f "$dist/$artifact" ]] || fail "$artifact is missing from $dist"
done
pass "the ${#artifacts[@]} artifacts are named by version $version"

[[ "$("$package_build/bin/zynsim" --version)" == "zynsim $version" ]] || fail "zynsim --version"
for jar in "hwaccess-$version.jar" "hwaccess-testkit-$version.jar"; do
    unzip -p "$dist/$jar" META-INF/MANIFEST.MF | tr -d '\r' | grep -qx "Implementation-Version: $version" ||
        fail "the manifest of $jar"
done
grep -qx "  <version>$version</version>" "$dist/maven/orvex/apps/dso/dravik/hwaccess-testkit/$version/hwaccess-testkit-$version.pom" ||
    fail "the kit's POM"
[[ "$(dpkg-deb --field "$dist/zyn_${version}_amd64.deb" Version)" == "$version" ]] || fail "the package's version"
unzip -q "$dist/zyn-$version-windows.zip" -d "$work/windows"
for dll in "$work/windows/zyn-$version-windows"/{x64,x86}/*.dll "$work/windows/zyn-$version-windows"/simulator/*/*; do
    [[ "$(strings -el "$dll" | grep -A1 -x FileVersion | tail -n 1)" == "$version" ]] ||
        fail "the version resource of $dll"
done
pass "zynsim, the manifests, the POMs, the package and the version resources of the DLLs and zynsim.exe say $version"
