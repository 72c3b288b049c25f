#!/usr/bin/env bash
# Writes the five artifacts into DIST from finished builds:
#   hwaccess-VERSION.jar          HWAccess with the native libraries of every platform
#   hwaccess-VERSION-sources.jar  its sources
#   hwaccess-VERSION-javadoc.jar  its documentation
#   zyn-VERSION-windows.zip       the DLLs for both kinds of JVM, the jar, the stand-in
#   zyn_VERSION_amd64.deb         the Debian package
#
#   packaging/make-dist.sh PACKAGE_BUILD WINDOWS_X64_BUILD WINDOWS_X86_BUILD DIST
#
# PACKAGE_BUILD is a ZYN_PACKAGE build configured for the prefix /usr.
set -euo pipefail
usage="usage: packaging/make-dist.sh PACKAGE_BUILD WINDOWS_X64_BUILD WINDOWS_X86_BUILD DIST"
package_build=$(cd "${1:?$usage}" && pwd)
windows_x64=$(cd "${2:?$usage}" && pwd)
windows_x86=$(cd "${3:?$usage}" && pwd)
dist=${4:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
version=$(head -n 1 "$root/VERSION")
java_bin=$(dirname "$(readlink -f "$(command -v javac)")")
native_resources=orvex/apps/dso/dravik/hwcontrol/native
jar_name=hwaccess-$version

# What the Java side is built from, for the sources jar: HWAccess and its
# loader, and the typed face beside it.
java_sources=("$root"/java/src/orvex/apps/dso/dravik/hwcontrol/*.java
              "$package_build"/java/generated-version/orvex/apps/dso/dravik/hwcontrol/LibraryVersion.java)
typed_api_sources=("$root"/java/src/orvex/apps/dso/dravik/zyn/*.java)

staging=$package_build/dist-staging
rm -rf "$staging"
mkdir -p "$staging" "$dist"
dist=$(cd "$dist" && pwd)
# One time for every file of the artifacts: that of the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
jar_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)

say() { echo "make-dist: $*"; }
need() {
    for file in "$@"; do
        [[ -f "$file" ]] || { echo "make-dist: $file is missing: build first (./run package does)" >&2; exit 1; }
    done
}
need "$package_build"/lib/{libVantrel.so,libZynlink.so,libftd2xx.so} "$package_build"/bin/{zynsim,zynctl} \
     "$package_build/java/hwaccess.jar" \
     "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll,FTD2XX.dll} "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll,FTD2XX.dll}

manifest() {
    cat <<MANIFEST
Implementation-Title: HWAccess, the Java face of the ZYN trigger module
Implementation-Version: $version
Implementation-Vendor: Orvex Applications
MANIFEST
}

say "$jar_name.jar"
classes=$staging/jar
mkdir -p "$classes"
(cd "$classes" && "$java_bin/jar" --extract --file "$package_build/java/hwaccess.jar")
rm -rf "$classes/META-INF"
mkdir -p "$classes/$native_resources"/{linux-x86_64,windows-x86_64,windows-x86}
for library in libVantrel.so libZynlink.so libftd2xx.so; do
    strip --strip-unneeded -o "$classes/$native_resources/linux-x86_64/$library" "$package_build/lib/$library"
done
cp "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll} "$classes/$native_resources/windows-x86_64/"
cp "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll} "$classes/$native_resources/windows-x86/"
manifest >"$staging/MANIFEST.MF"
rm -f "$dist/$jar_name.jar"
"$java_bin/jar" --create --date="$jar_date" --file "$dist/$jar_name.jar" --manifest "$staging/MANIFEST.MF" \
    -C "$classes" .

say "$jar_name-sources.jar"
sources=$staging/sources/orvex/apps/dso/dravik
mkdir -p "$sources/hwcontrol" "$sources/zyn"
cp "${java_sources[@]}" "$sources/hwcontrol/"
cp "${typed_api_sources[@]}" "$sources/zyn/"
rm -f "$dist/$jar_name-sources.jar"
"$java_bin/jar" --create --date="$jar_date" --file "$dist/$jar_name-sources.jar" \
    --manifest "$staging/MANIFEST.MF" -C "$staging/sources" .

say "$jar_name-javadoc.jar"
"$java_bin/javadoc" -quiet -Xdoclint:all,-missing -Werror --release 17 -notimestamp \
    -doctitle "HWAccess $version" -windowtitle "HWAccess $version" \
    -d "$staging/javadoc" -sourcepath "$staging/sources" orvex.apps.dso.dravik.hwcontrol orvex.apps.dso.dravik.zyn \
    >/dev/null
rm -f "$dist/$jar_name-javadoc.jar"
"$java_bin/jar" --create --date="$jar_date" --file "$dist/$jar_name-javadoc.jar" -C "$staging/javadoc" .

say "zyn-$version-windows.zip"
windows=$staging/zyn-$version-windows
mkdir -p "$windows"/{x64,x86} "$windows"/simulator/{x64,x86}
cp "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll} "$windows/x64/"
cp "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll} "$windows/x86/"
cp "$windows_x64/bin/FTD2XX.dll" "$windows/simulator/x64/"
cp "$windows_x86/bin/FTD2XX.dll" "$windows/simulator/x86/"
cp "$dist/$jar_name.jar" "$windows/"
# Windows' own line ends, for Notepad.
sed "s/@VERSION@/$version/g; s/\$/\r/" "$here/README-windows.txt" >"$windows/README.txt"
find "$windows" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$dist/zyn-$version-windows.zip"
(cd "$staging" && zip -q -X -r "$dist/zyn-$version-windows.zip" "zyn-$version-windows")

"$here/make-deb.sh" "$package_build" "$staging/deb" "$dist"
say "done: $(cd "$dist" && ls)"
