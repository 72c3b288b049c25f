#!/usr/bin/env bash
# One version everywhere: the file VERSION names the artifacts and is what
# zynsim --version, the jar's manifest, the Debian packages, the manual pages
# and the DLLs' version resources say.
#
#   tests/package/version-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: version-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: version-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"

debs=("libhwaccess-java_${version}_all.deb" "libhwaccess-jni_${version}_amd64.deb" "zyn-tools_${version}_amd64.deb"
      "libhwaccess-testkit-java_${version}_all.deb")
artifacts=("hwaccess-$version.jar" "hwaccess-$version-sources.jar" "hwaccess-$version-javadoc.jar"
           "hwaccess-testkit-$version.jar" "hwaccess-testkit-$version-sources.jar"
           "hwaccess-testkit-$version-javadoc.jar" "zyn-$version-windows.zip" "${debs[@]}")
for artifact in "${artifacts[@]}" "maven/orvex/apps/dso/dravik/hwaccess/$version/hwaccess-$version.pom" \
                "maven/orvex/apps/dso/dravik/hwaccess-testkit/$version/hwaccess-testkit-$version.pom"; do
    [[ -f "$dist/$artifact" ]] || fail "$artifact is missing from $dist"
done
# No file of an earlier build is left beside them.
files=$(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)
[[ "$files" == "$(printf '%s\n' "${artifacts[@]}" | LC_ALL=C sort)" ]] ||
    fail "$dist holds other files than the artifacts: $(paste -sd' ' <<<"$files")"
[[ "$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort)" == "$(printf '%s\n' "${artifacts[@]}" | LC_ALL=C sort)" ]] ||
    fail "SHA256SUMS does not list the ${#artifacts[@]} artifacts"
pass "the ${#artifacts[@]} artifacts and the two POMs of dist/maven are named by version $version, and SHA256SUMS lists them"

[[ "$("$package_build/bin/zynsim" --version)" == "zynsim $version" ]] || fail "zynsim --version"
for jar in "hwaccess-$version.jar" "hwaccess-testkit-$version.jar"; do
    unzip -p "$dist/$jar" META-INF/MANIFEST.MF | tr -d '\r' | grep -qx "Implementation-Version: $version" ||
        fail "the manifest of $jar"
done
grep -qx "  <version>$version</version>" "$dist/maven/orvex/apps/dso/dravik/hwaccess-testkit/$version/hwaccess-testkit-$version.pom" ||
    fail "the kit's POM"
for deb in "${debs[@]}"; do
    [[ "$(dpkg-deb --field "$dist/$deb" Version)" == "$version" ]] || fail "the version of $deb"
done
for page in zynsim zynctl; do
    dpkg-deb --fsys-tarfile "$dist/zyn-tools_${version}_amd64.deb" | tar -xO "./usr/share/man/man1/$page.1.gz" | zcat |
        grep -q "^\.TH ${page^^} 1 \"[0-9-]*\" \"zyn $version\"" || fail "the version in $page(1)"
done
unzip -q "$dist/zyn-$version-windows.zip" -d "$work/windows"
for dll in "$work/windows/zyn-$version-windows"/{x64,x86}/*.dll "$work/windows/zyn-$version-windows"/simulator/*/*; do
    [[ "$(strings -el "$dll" | grep -A1 -x FileVersion | tail -n 1)" == "$version" ]] ||
        fail "the version resource of $dll"
done
pass "zynsim, the manifests, the POMs, the packages, the manual pages and the version resources of the DLLs and zynsim.exe say $version"
